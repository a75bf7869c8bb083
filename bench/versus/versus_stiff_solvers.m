function versus_stiff_solvers ()
  % ivpExpo and ivpExpoU against Octave's ode15s and lsode (BDF, with the
  % analytic Jacobian) on the Allen-Cahn equation (examples/allen_cahn.m) with
  % 64 and 256 points, at equal accuracy at T: time and evaluations of the
  % right-hand side (for ivpExpoU, of g alone; Jacobians are counted apart).
  % Our side runs through ivpSolve, given the names.
  T = 4;
  targets = [1e-4, 1e-6, 1e-8];
  printf ('\n| N | error at T | solver | time (ms) | f evaluations | Jacobians |\n|---|---|---|---|---|---|\n');
  panels = struct ('title', {}, 'solvers', {}, 'runs', {});
  for n = [64, 256]
    u0 = allen_cahn_start (n);
    B = allen_cahn_diffusion (n);
    reference = ivpExpoU (B, 'allen_cahn_reaction', 0, T, u0, T, 1e-14, T, 1e-13, 1);
    whole = struct ('f', 'allen_cahn_rhs', 'jac', 'allen_cahn_jacobian');
    % name, run at a tolerance, the functions counted
    solvers = {
      'ivpExpoU', @(tol) solve_run ('ivpExpoU', {B, 'counted'}, u0, T, tol), struct('f', 'allen_cahn_reaction', 'jac', '')
      'ivpExpo',  @(tol) solve_run ('ivpExpo', {'counted', 'counted_jacobian'}, u0, T, tol), whole
      'ode15s',   @(tol) ode_final (@ode15s, u0, T, tol, {'Jacobian', @(t, x) counted_jacobian(t, x)}), whole
      'lsode',    @(tol) lsode_final ({@(x, t) counted(t, x), @(x, t) counted_jacobian(t, x)}, u0, T, tol, tol, 1e5), whole
    };
    results = cell (rows (solvers), 1);
    for s = 1:rows (solvers)
      % silent: ode15s cannot run at the loosest tolerances
      results{s} = tolerance_runs (solvers{s, 2}, solvers{s, 3}, 10 .^ (-2:-1:-10), @(u) max (abs (u(:) - reference)), '', Inf);
    end
    for target = targets
      for s = 1:rows (solvers)
        printf ('| %d | %.0e | %s | %s |\n', n, target, solvers{s, 1}, work_precision_cells (results{s}, target));
      end
    end
    panels(end+1) = struct ('title', sprintf ('Allen-Cahn, N = %d', n), 'solvers', {solvers(:, 1)'}, 'runs', {results'});
  end
  work_precision_plot ('versus_stiff_solvers', panels);
end

function u = solve_run (command, fun, u0, T, tol)
  [~, y] = ivpSolve (command, fun, [0, T], u0, 'Eps', tol, 'P', 1, 'H', T, 'Hmin', 1e-12, 'Hmax', T, ...
                     'CheckJacobian', false);
  u = y(end, :)';
end

% SPDX-License-Identifier: BSD-3-Clause
