function solve_lines (problem, points, solve_eps, repeats, folder)
  % solve_lines (PROBLEM, POINTS, SOLVE_EPS, REPEATS, FOLDER)
  % ivpSolve('ivpStiff', ...) on PROBLEM ('brusselator': M = POINTS, N = 2M,
  % [0, 10]; 'heat2d': m = POINTS, N = m^2, [0, 1]; as versus_solve) with
  % the analytic sparse Jacobian and with JPattern alone, at each Eps of
  % SOLVE_EPS (median time of REPEATS), for versus_scipy.py: writes
  % FOLDER/<problem>_<N>.reference (the state at T by ivpSolve at Eps 1e-12,
  % the reference of versus_solve) and FOLDER/<problem>_ivpsolve.txt, a line
  % a run: N, how the Jacobian was given, Eps, steps, calls of f, calls of
  % J, error at T (largest difference over the reference's largest
  % component), time (s).
  [rhs, jac, T] = sparse_problem_functions (problem);
  lines = fopen (fullfile (folder, [problem '_ivpsolve.txt']), 'w');
  for p = 1:numel (points)
    if strcmp (problem, 'heat2d')
      x0 = zeros (points(p)^2, 1);
    else
      m = points(p);
      x0 = reshape ([1 + sin(2 * pi * (1:m) / (m + 1)); 3 * ones(1, m)], [], 1);
    end
    n = numel (x0);
    pattern = jac (0, x0 + 0.1) ~= 0;
    [~, X] = ivpSolve ('ivpStiff', {rhs, jac}, [0 T], x0, 'Eps', 1e-12, 'LinearSolver', 'sparse', ...
                       'CheckJacobian', false);
    reference = X(end, :).';
    scale = max (abs (reference));
    out = fopen (fullfile (folder, sprintf ('%s_%d.reference', problem, n)), 'w');
    fprintf (out, '%.17g\n', reference);
    fclose (out);
    for given = 1:2
      for k = 1:numel (solve_eps)
        if given == 1
          fun = {rhs, jac};
          extra = {};
          name = 'J';
        else
          fun = rhs;
          extra = {'JPattern', pattern};
          name = 'JPattern';
        end
        times = zeros (1, repeats);
        for r = 1:repeats
          tic;
          [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', fun, [0 T], x0, 'Eps', solve_eps(k), extra{:});
          times(r) = toc;
        end
        err = max (abs (X(end, :).' - reference)) / scale;
        calls = st.evaluations.F + st.fd_evaluations + st.check_evaluations;
        fprintf (lines, '%d %s %.0e %d %d %d %.6e %.6f\n', n, name, solve_eps(k), st.steps, calls, ...
                 st.evaluations.FJ, err, median (times));
      end
    end
  end
  fclose (lines);
end

% SPDX-License-Identifier: BSD-3-Clause
