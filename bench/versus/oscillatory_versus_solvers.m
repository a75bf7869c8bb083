function oscillatory_versus_solvers ()
  % Where the exponential commands win: the stiff oscillator of
  % examples/stiff_oscillator.m (a linear oscillator with omega = 1000 weakly
  % coupled to a slow cubic one, x = [q1; p1; q2; p2], to t = 10), with
  % ivpExpoU and ivpExpo against lsode and ode15s (BDF, analytic Jacobian)
  % and ode45, at equal accuracy at T: the largest error against a reference
  % from ivpExpo at eps = 1e-13, read off each solver's work-precision line;
  % time, evaluations of the right-hand side (of g alone for ivpExpoU) and
  % Jacobians. A solver's tolerances stop once one run takes longer than
  % budget seconds; "not reached": no run got there.
  T = 10;
  x0 = [1e-3; 0; 1; 0];
  B = stiff_oscillator_linear ();
  budget = 60;
  reference = ivpExpo ('stiff_oscillator_rhs', 'stiff_oscillator_jacobian', 0, T, x0, T, 1e-14, T, 1e-13, 1);
  printf ('\nreference x(%g) = [%.14g; %.14g; %.14g; %.14g] (ivpExpo, eps = 1e-13)\n', T, reference);
  whole = struct ('f', 'stiff_oscillator_rhs', 'jac', 'stiff_oscillator_jacobian');
  % name, run at a tolerance, the functions counted
  solvers = {
    'ivpExpoU', @(tol) ivpExpoU (B, 'counted', 0, T, x0, T, 1e-14, T, tol, 1), struct('f', 'stiff_oscillator_coupling', 'jac', '')
    'ivpExpo',  @(tol) ivpExpo ('counted', 'counted_jacobian', 0, T, x0, T, 1e-14, T, tol, 1), whole
    'lsode',    @(tol) lsode_final ({@(x, t) counted(t, x), @(x, t) counted_jacobian(t, x)}, x0, T, tol, tol, 1e7), whole
    'ode15s',   @(tol) ode_final (@ode15s, x0, T, tol, {'Jacobian', @(t, x) counted_jacobian(t, x)}), whole
    'ode45',    @(tol) ode_final (@ode45, x0, T, tol, {}), whole
  };
  targets = [1e-2, 1e-4, 1e-6];
  results = cell (rows (solvers), 1);
  for s = 1:rows (solvers)
    results{s} = tolerance_runs (solvers{s, 2}, solvers{s, 3}, 10 .^ (-2:-1:-11), @(x) max (abs (x(:) - reference)), ...
                                 solvers{s, 1}, budget);
  end
  printf ('\n| error at T | solver | time (ms) | f evaluations | Jacobians |\n|---|---|---|---|---|\n');
  for target = targets
    for s = 1:rows (solvers)
      printf ('| %.0e | %s | %s |\n', target, solvers{s, 1}, work_precision_cells (results{s}, target));
    end
  end
  % the plot leaves out runs that ended farther than 1 from the answer
  plotted = cellfun (@(r) r(r(:, 1) < 1, :), results', 'UniformOutput', false);
  panels = struct ('title', 'stiff oscillator, \omega = 1000', 'solvers', {solvers(:, 1)'}, 'runs', {plotted});
  work_precision_plot ('oscillatory_versus_solvers', panels);
end

% SPDX-License-Identifier: BSD-3-Clause
