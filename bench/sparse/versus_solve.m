function versus_solve (problem, points, solve_eps, peer_tol, repeats, lsode_upto)
  % versus_solve (PROBLEM, POINTS, SOLVE_EPS, PEER_TOL, REPEATS, LSODE_UPTO)
  % ivpSolve('ivpStiff', ...) on PROBLEM ('brusselator': M = POINTS, N = 2M,
  % [0, 10]; 'heat2d': m = POINTS, N = m^2, [0, 1]; as versus_ode15s) with
  % the analytic sparse Jacobian (its W banded or sparse as ivpSolve
  % chooses), with JPattern alone (the Jacobian by differences over its
  % column groups), and as ivpSolve('ivpStiffA', ...) with the sparse
  % Jacobian (both problems are autonomous: the same method without df/dt,
  % which ivpStiff forms by a difference of f a step), beside Octave's ode15s with the sparse Jacobian
  % function, ode23s with it, and lsode with the Jacobian made full (up to
  % N = LSODE_UPTO: it factors dense), side by side in this process. Each
  % run: the median time of REPEATS, steps, calls of f and J, KLU's
  % factorisations (full + refactorisations), the end-point error in the
  % largest component relative to the reference's largest (ivpSolve at Eps
  % 1e-12 with a sparse W). ode15s's time at the error of each ivpSolve
  % run is read off its work-precision line (log-log interpolation between
  % the tolerances PEER_TOL) and the ratio printed. Then the growth
  % exponents of time from N = 800 on. Defaults: Eps 1e-4 1e-5 1e-6,
  % tolerances 1e-4 to 1e-9, 3 repeats, lsode up to N = 1600; ode23s
  % (second order) at 1e-4 alone, once, up to N = 400 (about a minute there).
  global IVP_COUNTED IVP_COUNTS
  if nargin < 1 || isempty (problem)
    problem = 'brusselator';
  end
  [rhs, jac, T, default_points] = sparse_problem_functions (problem);
  if nargin < 2 || isempty (points)
    points = default_points;
  end
  if nargin < 3 || isempty (solve_eps)
    solve_eps = [1e-4 1e-5 1e-6];
  end
  if nargin < 4 || isempty (peer_tol)
    peer_tol = 10.^(-4:-1:-9);
  end
  if nargin < 5 || isempty (repeats)
    repeats = 3;
  end
  if nargin < 6 || isempty (lsode_upto)
    lsode_upto = 1600;
  end
  sizes = zeros (size (points));
  solve_times = NaN (3, numel (solve_eps), numel (points));
  peer_times = NaN (3, numel (peer_tol), numel (points));
  fprintf (['| N | solver | tolerance | steps | f calls | J calls | factorisations | error at T | time (s) | ' ...
            'ode15s at that error (s) | time / ode15s |\n']);
  fprintf ('|---|---|---|---|---|---|---|---|---|---|---|\n');
  for p = 1:numel (points)
    if strcmp (problem, 'heat2d')
      x0 = zeros (points(p)^2, 1);
    else
      m = points(p);
      x0 = reshape ([1 + sin(2 * pi * (1:m) / (m + 1)); 3 * ones(1, m)], [], 1);
    end
    n = numel (x0);
    sizes(p) = n;
    pattern = jac (0, x0 + 0.1) ~= 0;
    [~, X] = ivpSolve ('ivpStiff', {rhs, jac}, [0 T], x0, 'Eps', 1e-12, 'LinearSolver', 'sparse', ...
                       'CheckJacobian', false);
    reference = X(end, :).';
    scale = max (abs (reference));

    % The peers' lines: error, time, calls for each tolerance.
    peers = {'ode15s', 'ode23s', 'lsode'};
    errors = NaN (3, numel (peer_tol));
    for q = 1:3
      if q == 3 && n > lsode_upto
        continue;
      end
      for k = 1:numel (peer_tol)
        tol = peer_tol(k);
        if q == 2 && (tol < 1e-4 || n > 400)
          continue;    % second order: 4000 steps at 1e-5 already, a minute at N = 200 at 1e-6
        end
        times = zeros (1, 1 + (q ~= 2) * (repeats - 1));
        try
          for r = 1:numel (times)
            tic;
            y = peer_run (q, rhs, jac, T, x0, tol);
            times(r) = toc;
          end
          IVP_COUNTED = struct ('f', rhs, 'jac', jac);
          IVP_COUNTS = struct ('f', 0, 'jac', 0);
          [~] = peer_run (q, @(t, x) counted (t, x), @(t, x) counted_jacobian (t, x), T, x0, tol);
          errors(q, k) = max (abs (y - reference)) / scale;
          peer_times(q, k, p) = median (times);
          fprintf ('| %d | %s | RelTol = AbsTol %.0e | - | %d | %d | - | %.2e | %.4f | | |\n', n, peers{q}, tol, ...
                   IVP_COUNTS.f, IVP_COUNTS.jac, errors(q, k), median (times));
        catch
          fprintf ('| %d | %s | RelTol = AbsTol %.0e | - | - | - | - | failed | - | | |\n', n, peers{q}, tol);
        end
      end
    end

    for given = 1:3
      for k = 1:numel (solve_eps)
        command = 'ivpStiff';
        if given == 1
          fun = {rhs, jac};
          extra = {};
          name = 'ivpSolve, sparse J';
        elseif given == 2
          fun = rhs;
          extra = {'JPattern', pattern};
          name = 'ivpSolve, JPattern';
        else
          command = 'ivpStiffA';
          fun = {@(x) rhs(0, x), @(x) jac(0, x)};
          extra = {};
          name = 'ivpSolve (ivpStiffA), sparse J';
        end
        times = zeros (1, repeats);
        for r = 1:repeats
          tic;
          [~, X, ~, ~, ~, st] = ivpSolve (command, fun, [0 T], x0, 'Eps', solve_eps(k), extra{:});
          times(r) = toc;
        end
        err = max (abs (X(end, :).' - reference)) / scale;
        solve_times(given, k, p) = median (times);
        at = at_error (errors(1, :), peer_times(1, :, p), err);
        calls = st.evaluations.F + st.fd_evaluations + st.check_evaluations;   % every call of f
        factorisations = '-';
        if isfield (st, 'factorisations') && ~isempty (st.factorisations)
          factorisations = sprintf ('%d + %d', st.factorisations(1), st.factorisations(2));
        end
        fprintf ('| %d | %s (%s W) | Eps %.0e | %d | %d | %d | %s | %.2e | %.4f | %s | %s |\n', n, name, ...
                 st.linear_solver, solve_eps(k), st.steps, calls, st.evaluations.FJ, factorisations, err, ...
                 median (times), number_or_dash (at, '%.4f'), number_or_dash (median (times) / at, '%.3f'));
      end
    end
  end

  % Least-squares slopes of log time against log N from N = 800 on.
  from = sizes >= 800;
  if nnz (from) >= 2
    fprintf ('\n| solver | tolerance | time grows like N^ (N = %d to %d) |\n|---|---|---|\n', ...
             min (sizes(from)), max (sizes(from)));
    names = {'ivpSolve, sparse J', 'ivpSolve, JPattern', 'ivpSolve (ivpStiffA), sparse J'};
    for given = 1:3
      for k = 1:numel (solve_eps)
        fprintf ('| %s | Eps %.0e | %s |\n', names{given}, solve_eps(k), ...
                 number_or_dash (slope (sizes(from), squeeze (solve_times(given, k, from))), '%.2f'));
      end
    end
    for k = 1:numel (peer_tol)
      grows = slope (sizes(from), squeeze (peer_times(1, k, from)));
      if ~isnan (grows)
        fprintf ('| ode15s | RelTol = AbsTol %.0e | %.2f |\n', peer_tol(k), grows);
      end
    end
  end
end

function y = peer_run (q, rhs, jac, T, x0, tol)
  % The state at T by ode15s (1), ode23s (2) or lsode (3).
  if q == 3
    lsode_options ('relative tolerance', tol);
    lsode_options ('absolute tolerance', tol);
    f = @(x, t) rhs (t, x);
    j = @(x, t) full (jac (t, x));
    x = lsode ({f, j}, x0, [0 T]);
    y = x(end, :).';
    return;
  end
  options = odeset ('Jacobian', jac, 'RelTol', tol, 'AbsTol', tol);
  if q == 1
    [~, x] = ode15s (rhs, [0 T], x0, options);
  else
    [~, x] = ode23s (rhs, [0 T], x0, options);
  end
  y = x(end, :).';
end

% SPDX-License-Identifier: BSD-3-Clause
