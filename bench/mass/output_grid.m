function output_grid (outputs)
  % output_grid (OUTPUTS)
  % What an output grid costs with Mass: ivpSolve on Robertson's DAE (to
  % 4e5, RelTol 1e-6, AbsTol 1e-6 [1 1e-4 1], with f and the sparse
  % Jacobian) and on the finite-element heat equation (N = 200 and 2000,
  % to 0.1, RelTol = AbsTol = 1e-6), each with [0 T] (the steps alone) and
  % with OUTPUTS (1001) output times spread evenly over the span, beside
  % Robertson's ODE form (y3' = 3e7 y2^2, its Jacobian given too) on the
  % same grid, and both with ivpStiff's defaults and f alone. Each row: the calls of f (the
  % differences counted with f), the steps, and the largest error over the
  % grid against the same problem run at RelTol 1e-12 on that grid (the
  % heat equation: its exact semi-discrete solution), in units of the
  % run's tolerance, component by component (|error| / (RelTol |x| +
  % AbsTol)).
  if nargin < 1
    outputs = 1001;
  end
  fprintf ('| problem | N | form | output times | f calls | steps | largest error over the grid (tolerances) |\n');
  fprintf ('|---|---|---|---|---|---|---|\n');
  % Robertson, as a DAE and as an ODE.
  p = mass_problem ('robertson', 4e5);
  shape = [1; 1e-4; 1];
  f = p.f;
  jac = p.jac;
  dae = {@(x) f(0, x), @(x) jac(0, x)};
  ode = {@(x) [f(0, x)(1:2); 3e7 * x(2)^2], @(x) [jac(0, x)(1:2, :); 0, 6e7 * x(2), 0]};
  grid = linspace (0, p.T, outputs);
  [~, reference] = ivpSolve ('ivpStiffA', ode, grid, p.x0, 'RelTol', 1e-12, 'AbsTol', 1e-16 * shape);
  options = {'RelTol', 1e-6, 'AbsTol', 1e-6 * shape};
  with_mass = [options, {'Mass', p.M, 'MassSingular', 'yes'}];
  row ('robertson', 'DAE', dae, [0 p.T], p.x0, with_mass, [], 1e-6, 1e-6 * shape);
  row ('robertson', 'DAE', dae, grid, p.x0, with_mass, reference, 1e-6, 1e-6 * shape);
  row ('robertson', 'ODE', ode, [0 p.T], p.x0, options, [], 1e-6, 1e-6 * shape);
  row ('robertson', 'ODE', ode, grid, p.x0, options, reference, 1e-6, 1e-6 * shape);
  % With ivpStiff's defaults (RelTol 1e-5, AbsTol 1e-7), f alone (J by
  % differences) and M dense.
  row ('robertson', 'DAE, defaults, f alone', f, [0 p.T], p.x0, {'Mass', full(p.M)}, [], 1e-5, 1e-7, 'ivpStiff');
  row ('robertson', 'DAE, defaults, f alone', f, grid, p.x0, {'Mass', full(p.M)}, reference, 1e-5, 1e-7, 'ivpStiff');
  row ('robertson', 'ODE, defaults, f alone', @(t, x) ode{1}(x), [0 p.T], p.x0, {}, [], 1e-5, 1e-7, 'ivpStiff');
  row ('robertson', 'ODE, defaults, f alone', @(t, x) ode{1}(x), grid, p.x0, {}, reference, 1e-5, 1e-7, 'ivpStiff');
  % The heat equation with its consistent mass matrix.
  for n = [200 2000]
    p = mass_problem ('heat', n);
    f = p.f;
    jac = p.jac;
    fun = {@(u) f(0, u), @(u) jac(0, u)};
    grid = linspace (0, p.T, outputs);
    dx = 1 / (n + 1);
    lambda = 6 * (1 - cos (pi * dx)) / (dx^2 * (2 + cos (pi * dx)));
    reference = exp (-lambda * grid') * p.x0';
    options = {'RelTol', 1e-6, 'AbsTol', 1e-6, 'Mass', p.M};
    row ('heat', 'M x'' = f', fun, [0 p.T], p.x0, options, [], 1e-6, 1e-6);
    row ('heat', 'M x'' = f', fun, grid, p.x0, options, reference, 1e-6, 1e-6);
  end
end

function row (name, form, fun, span, x0, options, reference, rtol, atol, command)
  if nargin < 10
    command = 'ivpStiffA';
  end
  [~, X, ~, ~, ~, st] = ivpSolve (command, fun, span, x0, options{:});
  if isempty (reference)
    err = '-';
  else
    err = sprintf ('%.2f', max (max (abs (X - reference) ./ (rtol * abs (reference) + atol'))));
  end
  fprintf ('| %s | %d | %s | %d | %d | %d | %s |\n', name, numel (x0), form, numel (span) * (numel (span) > 2), ...
           st.evaluations.F + st.fd_evaluations, st.steps, err);
end
