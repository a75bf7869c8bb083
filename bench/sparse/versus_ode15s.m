function versus_ode15s (problem, points, engine_eps, ode15s_tol, repeats)
  % versus_ode15s (PROBLEM, POINTS, ENGINE_EPS, ODE15S_TOL, REPEATS)
  % PROBLEM 'brusselator': the 1-D Brusselator (brusselator_rhs,
  % brusselator_jac: u and v interleaved on M points, N = 2M, [0, 10]);
  % 'heat2d': u_t = Laplace (u) + 1 / (1 + u^2) on an m-by-m grid (heat2d_rhs,
  % heat2d_jac: N = m^2, u = 0 on the boundary and at t = 0, [0, 1]). POINTS
  % are the values of M or m. The problem goes through kiv_stf's sparse loop
  % over the same Octave functions (stf_sparse_mex) and through Octave's
  % ode15s with the sparse Jacobian function, side by side in this process.
  % Each run: the median time of REPEATS, the end-point error in the largest
  % component relative to the reference's largest (the sparse loop at
  % eps = 1e-12), and the calls of f. For each engine run, ode15s's time at
  % the same error is read off its work-precision line (log-log linear
  % interpolation between the tolerances ODE15S_TOL, RelTol = AbsTol), and
  % the ratio of the two times printed. Defaults: the Brusselator, M = 100
  % to 6400 by doubling (m = 16 to 128 for heat2d), eps 1e-4 1e-5 1e-6,
  % tolerances 1e-4 to 1e-9, 3 repeats.
  global IVP_COUNTED IVP_COUNTS
  if nargin < 1 || isempty (problem)
    problem = 'brusselator';
  end
  [rhs, jac, T, default_points] = sparse_problem_functions (problem);
  if nargin < 2 || isempty (points)
    points = default_points;
  end
  if nargin < 3 || isempty (engine_eps)
    engine_eps = [1e-4 1e-5 1e-6];
  end
  if nargin < 4 || isempty (ode15s_tol)
    ode15s_tol = 10.^(-4:-1:-9);
  end
  if nargin < 5 || isempty (repeats)
    repeats = 3;
  end
  sizes = zeros (size (points));
  % Times by tolerance and N, for the growth exponents.
  kiv_times = NaN (numel (engine_eps), numel (points));
  ode_times = NaN (numel (ode15s_tol), numel (points));
  fprintf ('| N | solver | tolerance | f calls | error at T | time (s) | ode15s at that error (s) | time / ode15s |\n');
  fprintf ('|---|---|---|---|---|---|---|---|\n');
  for p = 1:numel (points)
    x0 = start (problem, points(p));
    n = numel (x0);
    sizes(p) = n;
    reference = stf_sparse_mex (rhs, jac, T, x0, 1e-12);
    scale = max (abs (reference));
    % ode15s's line first: error, time, calls for each tolerance.
    e15 = zeros (size (ode15s_tol));
    t15 = e15;
    c15 = e15;
    for k = 1:numel (ode15s_tol)
      tol = ode15s_tol(k);
      options = odeset ('Jacobian', jac, 'RelTol', tol, 'AbsTol', tol);
      times = zeros (1, repeats);
      try
        for r = 1:repeats
          tic;
          [~, y] = ode15s (rhs, [0 T], x0, options);
          times(r) = toc;
        end
        e15(k) = max (abs (y(end, :).' - reference)) / scale;
        t15(k) = median (times);
        ode_times(k, p) = t15(k);
        % The calls in a run of their own, untimed.
        IVP_COUNTED.f = rhs;
        IVP_COUNTS.f = 0;
        [~, ~] = ode15s (@(t, x) counted (t, x), [0 T], x0, options);
        c15(k) = IVP_COUNTS.f;
      catch
        % A run that fails (IDA's error test at its smallest step) has no
        % point on the line.
        e15(k) = NaN;
        t15(k) = NaN;
        c15(k) = NaN;
      end
    end
    for k = 1:numel (engine_eps)
      times = zeros (1, repeats);
      for r = 1:repeats
        [x, stats] = stf_sparse_mex (rhs, jac, T, x0, engine_eps(k));
        times(r) = stats(5);
      end
      err = max (abs (x - reference)) / scale;
      kiv_times(k, p) = median (times);
      at = at_error (e15, t15, err);
      fprintf ('| %d | kiv_stf sparse | eps %.0e | %d | %.2e | %.4f | %s | %s |\n', n, engine_eps(k), ...
               stats(1), err, median (times), number_or_dash (at, '%.4f'), number_or_dash (median (times) / at, '%.3f'));
    end
    for k = 1:numel (ode15s_tol)
      if isnan (e15(k))
        fprintf ('| %d | ode15s | RelTol = AbsTol %.0e | - | failed | - | | |\n', n, ode15s_tol(k));
      else
        fprintf ('| %d | ode15s | RelTol = AbsTol %.0e | %d | %.2e | %.4f | | |\n', n, ode15s_tol(k), c15(k), e15(k), ...
                 t15(k));
      end
    end
  end

  % Least-squares slopes of log time against log N from N = 800 on.
  from = sizes >= 800;
  if nnz (from) >= 2
    fprintf ('\n| solver | tolerance | time grows like N^ (N = %d to %d) |\n|---|---|---|\n', ...
             min (sizes(from)), max (sizes(from)));
    for k = 1:numel (engine_eps)
      fprintf ('| kiv_stf sparse | eps %.0e | %.2f |\n', engine_eps(k), slope (sizes(from), kiv_times(k, from)));
    end
    for k = 1:numel (ode15s_tol)
      fprintf ('| ode15s | RelTol = AbsTol %.0e | %s |\n', ode15s_tol(k), ...
               number_or_dash (slope (sizes(from), ode_times(k, from)), '%.2f'));
    end
  end
end

function x0 = start (problem, m)
  if strcmp (problem, 'heat2d')
    x0 = zeros (m * m, 1);
  else
    x0 = reshape ([1 + sin(2 * pi * (1:m) / (m + 1)); 3 * ones(1, m)], [], 1);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
