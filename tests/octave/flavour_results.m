function flavour_results (built, file)
  % Integrates a table of problems with every built command and saves, per
  % problem, the state at T, output 2 and the number of evaluations of the
  % first user function: the same numbers from both flavours must agree.
  global IVP_COUNTED IVP_COUNTS
  n = 8;
  x0 = sin ((1:n)' / 3);
  % Each problem: the command, its user functions (counted standing for
  % the one counted), the function counted, and the numeric inputs by name.
  cases = [
    struct('command', 'ivpRK', 'functions', {{'counted'}}, 'counted', 'u_vec_tx', ...
           'T0', 0, 'T', 2, 'X', x0, 'H', 1, 'Hmin', 1e-12, 'Hmax', 2, 'eps', 1e-9, 'P', 1)
    struct('command', 'ivpRK', 'functions', {{'counted'}}, 'counted', 'u_kepler', ...
           'T0', 0, 'T', 2 * pi, 'X', [0.5; 0; 0; sqrt(3)], 'H', 1, 'Hmin', 1e-12, 'Hmax', 1, 'eps', 1e-10, 'P', 1)
    struct('command', 'ivpExpo', 'functions', {{'counted', 'rd_jac'}}, 'counted', 'rd_f', ...
           'T0', 0, 'T', 1, 'X', x0, 'H', 1, 'Hmin', 1e-12, 'Hmax', 1, 'eps', 1e-8, 'P', 1)
    struct('command', 'ivpExpoU', 'functions', {{rd_matrix(n), 'counted'}}, 'counted', 'rd_g', ...
           'T0', 0, 'T', 1, 'X', x0, 'H', 1, 'Hmin', 1e-12, 'Hmax', 1, 'eps', 1e-8, 'P', 1)
    struct('command', 'ivpExpoA', 'functions', {{'counted', 'tv_b'}}, 'counted', 'tv_a', ...
           'T0', 0, 'T', 2, 'X', [1; -1], 'H', 2, 'Hmin', 1e-12, 'Hmax', 2, 'eps', 1e-8, 'P', 1)
    struct('command', 'ivpStiff', 'functions', {{'counted', 'vdp_jacobian', 'vdp_time'}}, 'counted', 'vdp_rhs', ...
           'T0', 0, 'T', 1000, 'X', [2; 0], 'H', 1, 'Hmin', 1e-14, 'Hmax', 1000, 'eps', 1e-8, 'P', 1)
    struct('command', 'ivpStiffA', 'functions', {{'counted', 'robertson_jacobian'}}, 'counted', 'robertson_rhs', ...
           'T0', 0, 'T', 40, 'X', [1; 0; 0], 'H', 1e-6, 'Hmin', 1e-14, 'Hmax', 40, 'eps', 1e-10, 'P', 1e-3)
  ];
  results = struct ('name', {}, 'x', {}, 'h', {}, 'evaluations', {}, 'eps', {});
  for p = cases'
    if (! ismember (p.command, built))
      continue;
    end
    IVP_COUNTED = struct ('f', p.counted);
    IVP_COUNTS = struct ('f', 0);
    args = [p.functions, {p.T0, p.T, p.X, p.H, p.Hmin, p.Hmax, p.eps, p.P}];
    [x, h] = feval (p.command, args{:});
    results(end+1) = struct ('name', p.command, 'x', x, 'h', h, 'evaluations', IVP_COUNTS.f, 'eps', p.eps);
  end
  save ('-binary', file, 'results');
end

% SPDX-License-Identifier: BSD-3-Clause
