function start_step ()
  % What the starting step H costs, per command: one call from T0 to T on
  % the examples' problems with H from 1e-8 to 3 times T - T0, counting the
  % evaluations of the main user function (F, FU or FA). Then what a
  % tolerance beyond the state's rounding costs ivpRK. Counts do not depend
  % on the machine; the one time printed does.
  global IVP_COUNTED IVP_COUNTS
  factors = [1e-8, 1e-6, 1e-4, 1e-2, 1e-1, 1, 3];
  n = 64;
  u0 = allen_cahn_start (n);
  B = allen_cahn_diffusion (n);
  [arenstorf_x0, arenstorf_period] = arenstorf_orbit ();
  % name, command, function counted, inputs with the counted function first
  % (H is filled in), T - T0
  cases = {
    'Arenstorf orbit, eps 1e-8', 'ivpRK', 'arenstorf_rhs', @(h) {'counted', 0, arenstorf_period, arenstorf_x0, h, 1e-14, arenstorf_period, 1e-8, 1}, arenstorf_period
    'Lorenz, eps 1e-8', 'ivpRK', 'lorenz_rhs', @(h) {'counted', 0, 5, [1; 1; 1], h, 1e-14, 5, 1e-8, 1}, 5
    'Allen-Cahn (64 points), eps 1e-6', 'ivpExpoU', 'allen_cahn_reaction', @(h) {B, 'counted', 0, 4, u0, h, 1e-14, 4, 1e-6, 1}, 4
    'its diffusion alone (g = 0), eps 1e-6', 'ivpExpoU', 'zero_time_derivative', @(h) {B, 'counted', 0, 4, u0, h, 1e-14, 4, 1e-6, 1}, 4
    'Allen-Cahn (64 points), eps 1e-6', 'ivpExpo', 'allen_cahn_rhs', @(h) {'counted', 'allen_cahn_jacobian', 0, 4, u0, h, 1e-14, 4, 1e-6, 1}, 4
    'varying coefficients, eps 1e-8', 'ivpExpoA', 'varying_matrix', @(h) {'counted', 'varying_forcing', 0, 10, [1; 0], h, 1e-14, 10, 1e-8, 1}, 10
    'Van der Pol (mu = 1000), eps 1e-6', 'ivpStiff', 'vdp_rhs', @(h) {'counted', 'vdp_jacobian', 'vdp_time', 0, 2000, [2; 0], h, 1e-14, 2000, 1e-6, 1}, 2000
    'Robertson to 40, eps 1e-8', 'ivpStiff', 'robertson_t', @(h) {'counted', 'robertson_t_jacobian', 'zero_time_derivative', 0, 40, [1; 0; 0], h, 1e-14, 40, 1e-8, 1e-3}, 40
  };
  printf ('\n| command | problem |');
  printf (' H = %g (T - T0) |', factors);
  printf (' most / fewest |\n|---|---|%s---|\n', repmat ('---|', 1, numel (factors)));
  for i = 1:rows (cases)
    [what, name, counted_name, inputs, span] = cases{i, :};
    IVP_COUNTED = struct ('f', counted_name);
    calls = zeros (size (factors));
    for k = 1:numel (factors)
      IVP_COUNTS = struct ('f', 0);
      args = inputs (factors(k) * span);
      x = feval (name, args{:});
      calls(k) = IVP_COUNTS.f;
    end
    printf ('| %s | %s |', name, what);
    printf (' %d |', calls);
    printf (' %.2f |\n', max (calls) / min (calls));
  end

  % A tolerance beyond what the state's rounding allows: ivpRK on x' = -x
  % over [0, 1] from x = 1 with Hmin = 0.
  printf ('\n| eps | evaluations | time (s) | error at T | outcome |\n|---|---|---|---|---|\n');
  IVP_COUNTED = struct ('f', 'negated');
  for e = [1e-14, 1e-16, 1e-18, 1e-20]
    IVP_COUNTS = struct ('f', 0);
    tic;
    try
      x = ivpRK ('counted', 0, 1, 1, 1, 0, 1, e, 1);
      outcome = 'success';
      err = sprintf ('%.1e', abs (x - exp (-1)) / exp (-1));
    catch failure
      outcome = failure.message;
      err = '-';
    end
    printf ('| %g | %d | %.1f | %s | %s |\n', e, IVP_COUNTS.f, toc, err, outcome);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
