function parabolic_versus_bdf ()
  % Where the BDF codes win: parabolic problems, with ivpExpoU and ivpExpo
  % against lsode and ode15s (analytic Jacobian; ode15s gets it sparse) at
  % equal accuracy at T, against the exact solution of the discrete system:
  %   - the heat equation u_t = u_xx on (0, 1), u = 0 at both ends, on 1000
  %     interior points, from sin(pi x) + sin(20 pi x) / 2 to t = 0.05: the
  %     grid's sine modes are eigenvectors of the difference matrix, so the
  %     discrete solution is known; ivpExpoU and ivpExpo are exact here
  %     whatever the step;
  %   - a semilinear problem with time-dependent forcing on 200 points,
  %     u_t = u_xx - u^3 + s(x, t) to t = 1, s chosen so that the discrete
  %     solution is u = (1 + sin(2 pi t) / 2) 4 x (1 - x) (the difference
  %     quotient of a quadratic is exact); s does not vanish at the ends.
  % Time, evaluations of the right-hand side (of g alone for ivpExpoU) and
  % Jacobians; a solver's tolerances stop once one run takes longer than
  % budget seconds; "not reached": no run got there. Allen-Cahn on 256
  % points is in versus_stiff_solvers.
  budget = 60;
  targets = [1e-4, 1e-6, 1e-8];
  problems = {heat_problem(1000), forced_problem(200)};
  printf ('\n| problem | N | error at T | solver | time (ms) | f evaluations | Jacobians |\n|---|---|---|---|---|---|---|\n');
  panels = struct ('title', {}, 'solvers', {}, 'runs', {});
  for p = 1:numel (problems)
    P = problems{p};
    u0 = P.u0; T = P.T; B = P.B;
    % the whole right-hand side B u + g(t, u) and its Jacobian, full, and
    % sparse (tridiagonal) for ode15s, whose linear algebra uses it
    f = @(t, u) P.B * u + P.g (t, u);
    whole = struct ('f', f, 'jac', @(t, u) P.B + diag (P.dg (t, u)));
    sparse_jacobian = struct ('f', f, 'jac', @(t, u) P.B_sparse + spdiags (P.dg (t, u), 0, numel (u), numel (u)));
    % name, run at a tolerance, the functions counted
    solvers = {
      'ivpExpoU', @(tol) ivpExpoU (B, 'counted', 0, T, u0, T, 1e-14, T, tol, 1), struct('f', P.g, 'jac', '')
      'ivpExpo',  @(tol) ivpExpo ('counted', 'counted_jacobian', 0, T, u0, T, 1e-14, T, tol, 1), whole
      'lsode',    @(tol) lsode_final ({@(x, t) counted(t, x), @(x, t) counted_jacobian(t, x)}, u0, T, tol, tol, 1e6), whole
      'ode15s',   @(tol) ode_final (@ode15s, u0, T, tol, {'Jacobian', @(t, x) counted_jacobian(t, x)}), sparse_jacobian
    };
    results = cell (rows (solvers), 1);
    for s = 1:rows (solvers)
      results{s} = tolerance_runs (solvers{s, 2}, solvers{s, 3}, 10 .^ (-2:-1:-11), @(u) max (abs (u(:) - P.exact)), ...
                                   [P.name ', ' solvers{s, 1}], budget);
    end
    for target = targets
      for s = 1:rows (solvers)
        printf ('| %s | %d | %.0e | %s | %s |\n', P.name, numel (u0), target, solvers{s, 1}, work_precision_cells (results{s}, target));
      end
    end
    panels(end+1) = struct ('title', sprintf ('%s, N = %d', P.name, numel (u0)), 'solvers', {solvers(:, 1)'}, 'runs', {results'});
  end
  work_precision_plot ('parabolic_versus_bdf', panels);
end

function P = heat_problem (n)
  x = (1:n)' / (n + 1);
  B = second_difference (n);
  lambda = @(k) -4 * (n + 1)^2 * sin (k * pi / (2 * (n + 1)))^2;   % eigenvalue of the sine mode k
  T = 0.05;
  P = struct ('name', 'heat equation', 'B', B, 'B_sparse', sparse (B), 'T', T, ...
              'u0', sin (pi * x) + sin (20 * pi * x) / 2, ...
              'exact', exp (lambda (1) * T) * sin (pi * x) + exp (lambda (20) * T) * sin (20 * pi * x) / 2, ...
              'g', @(t, u) zeros (n, 1), 'dg', @(t, u) zeros (n, 1));
end

function P = forced_problem (n)
  x = (1:n)' / (n + 1);
  B = second_difference (n);
  shape = 4 * x .* (1 - x);           % B * shape = -8 exactly
  a = @(t) 1 + sin (2 * pi * t) / 2;
  da = @(t) pi * cos (2 * pi * t);
  source = @(t) da (t) * shape + 8 * a (t) + (a (t) * shape) .^ 3;
  T = 1;
  P = struct ('name', 'forced semilinear', 'B', B, 'B_sparse', sparse (B), 'T', T, ...
              'u0', a (0) * shape, 'exact', a (T) * shape, ...
              'g', @(t, u) source (t) - u .^ 3, 'dg', @(t, u) -3 * u .^ 2);
end

function B = second_difference (n)
  % u_xx on (0, 1) with u = 0 at both ends, on n interior points.
  e = ones (n, 1);
  B = (n + 1)^2 * (diag (-2 * e) + diag (e(2:end), 1) + diag (e(2:end), -1));
end

% SPDX-License-Identifier: BSD-3-Clause
