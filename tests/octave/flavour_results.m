function flavour_results (built, file)
  % Integrates a table of problems with every built command and saves, per
  % problem, the state at T, output 2 and the number of evaluations of the
  % first user function: the same numbers from both flavours must agree.
  global IVP_COUNTED IVP_COUNTS
  n = 8;
  x0 = sin ((1:n)' / 3);
  cases = {
    'ivpRK',     {'counted', 0, 2, x0, 1, 1e-12, 2, 1e-9, 1}, 'u_vec_tx'
    'ivpRK',     {'counted', 0, 2 * pi, [0.5; 0; 0; sqrt(3)], 1, 1e-12, 1, 1e-10, 1}, 'u_kepler'
    'ivpExpo',   {'counted', 'rd_jac', 0, 1, x0, 1, 1e-12, 1, 1e-8, 1}, 'rd_f'
    'ivpExpoU',  {rd_matrix(n), 'counted', 0, 1, x0, 1, 1e-12, 1, 1e-8, 1}, 'rd_g'
    'ivpExpoA',  {'counted', 'tv_b', 0, 2, [1; -1], 2, 1e-12, 2, 1e-8, 1}, 'tv_a'
    'ivpStiff',  {'counted', 'vdp_jacobian', 'vdp_time', 0, 1000, [2; 0], 1, 1e-14, 1000, 1e-8, 1}, 'vdp_rhs'
    'ivpStiffA', {'counted', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-10, 1e-3}, 'robertson_rhs'
  };
  results = {};
  for i = 1:rows (cases)
    if (! ismember (cases{i, 1}, built))
      continue;
    end
    IVP_COUNTED = struct ('f', cases{i, 3});
    IVP_COUNTS = struct ('f', 0);
    [x, h] = feval (cases{i, 1}, cases{i, 2}{:});
    results(end+1, :) = {cases{i, 1}, x, h, IVP_COUNTS.f, cases{i, 2}{end-1}};
  end
  save ('-binary', file, 'results');
end

% SPDX-License-Identifier: BSD-3-Clause
