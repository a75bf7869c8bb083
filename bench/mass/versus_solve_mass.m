function versus_solve_mass (name, sizes, ours_tol, peer_tol, repeats, ode23s_tol)
  % versus_solve_mass (NAME, SIZES, OURS_TOL, PEER_TOL, REPEATS, ODE23S_TOL)
  % The problem NAME of mass_problem (for each of SIZES) through ivpSolve
  % ('ivpStiffA' for the autonomous problems, 'ivpStiff' for the transistor,
  % with f, the sparse Jacobian function and the sparse Mass, as a user
  % calls it) beside Octave's ode15s and ode23s given the same functions
  % and Mass (ode15s also MStateDependence 'none', MassSingular and the
  % initial slope), side by side in this process. Every solver has RelTol
  % = tol and AbsTol = tol times the problem's shape of it (Robertson's
  % y2, of size 1e-5 and below, 1e-4 of the others; 1 elsewhere). Each
  % run: the median time of REPEATS (after one untimed run, for ode15s and
  % ivpSolve: the first call of a process loads their code), the end-point error in the largest
  % component relative to the reference's largest (the heat equation's
  % exact semi-discrete solution, the Test Set's for the transistor,
  % Robertson's ODE form through ivpStiff at RelTol 1e-12), the calls of f
  % and of jac (ivpSolve's difference calls of f counted with f). For
  % each ivpSolve run the peers' times at the same error are read off
  % their lines (log-log between the tolerances whose errors bracket it,
  % bench/sparse/at_error.m) and the ratios printed, '-' where the error
  % lies outside a peer's line.
  here = fileparts (mfilename ('fullpath'));
  addpath (fullfile (here, '..', 'sparse'));   % at_error, number_or_dash
  if nargin < 5 || isempty (repeats)
    repeats = 3;
  end
  if nargin < 6
    ode23s_tol = peer_tol;
  end
  fprintf ('| problem | N | solver | tolerance | f calls | jac calls | error at T | time (s) | ode15s at that error (s) | time / ode15s | ode23s at that error (s) | time / ode23s |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|---|---|---|\n');
  for s = sizes
    p = mass_problem (name, s);
    n = numel (p.x0);
    [reference, shape] = reference_of (name, p, n);
    scale = max (abs (reference));
    solvers = {'ode15s', 'ode23s'};
    tolerances = {peer_tol, ode23s_tol};
    lines = cell (1, 2);
    for k = 1:2
      lines{k} = peer_line (solvers{k}, p, tolerances{k}, shape, repeats, reference, scale);
      for q = 1:numel (tolerances{k})
        row = lines{k}(q, :);
        if isnan (row(1))
          fprintf ('| %s | %d | %s | %g | fails | | | | | | | |\n', name, n, solvers{k}, tolerances{k}(q));
        else
          fprintf ('| %s | %d | %s | %g | %d | %d | %.2e | %.4f | | | | |\n', name, n, solvers{k}, ...
                   tolerances{k}(q), row(3), row(4), row(1), row(2));
        end
      end
    end
    [command, fun] = our_call (name, p);
    for tol = ours_tol
      options = {'Mass', p.M, 'MassSingular', p.singular, 'RelTol', tol, 'AbsTol', tol * shape};
      [~, ~] = ivpSolve (command, fun, [0 p.T], p.x0, options{:});   % untimed: the first call loads the driver
      times = zeros (1, repeats);
      for r = 1:repeats
        tic;
        [~, X, ~, ~, ~, st] = ivpSolve (command, fun, [0 p.T], p.x0, options{:});
        times(r) = toc;
      end
      err = max (abs (X(end, :)' - reference)) / scale;
      t = median (times);
      at = [at_error(lines{1}(:, 1), lines{1}(:, 2), err), at_error(lines{2}(:, 1), lines{2}(:, 2), err)];
      fprintf ('| %s | %d | ivpSolve %s | %g | %d | %d | %.2e | %.4f | %s | %s | %s | %s |\n', name, n, command, tol, ...
               st.evaluations.F + st.fd_evaluations, st.evaluations.FJ, err, t, number_or_dash (at(1), '%.3g'), ...
               number_or_dash (t / at(1), '%.3g'), number_or_dash (at(2), '%.3g'), number_or_dash (t / at(2), '%.3g'));
    end
  end
end

function [command, fun] = our_call (name, p)
  % The command a user picks: ivpStiffA for x' = f(x), ivpStiff with df/dt
  % for the transistor (its source depends on t).
  if isempty (p.dfdt)
    command = 'ivpStiffA';
    f = p.f;
    jac = p.jac;
    fun = {@(x) f(0, x), @(x) jac(0, x)};
  else
    command = 'ivpStiff';
    fun = {p.f, p.jac, p.dfdt};
  end
end

function [reference, shape] = reference_of (name, p, n)
  shape = ones (n, 1);
  switch name
    case 'heat'
      % sin(pi x_i) is an eigenvector of M and K: the semi-discrete
      % solution is exp(-lambda t) sin(pi x_i).
      dx = 1 / (n + 1);
      lambda = 6 * (1 - cos (pi * dx)) / (dx^2 * (2 + cos (pi * dx)));
      reference = exp (-lambda * p.T) * p.x0;
    case 'robertson'
      shape = [1; 1e-4; 1];
      f = p.f;
      ode = @(t, y) [f(t, y)(1:2); 3e7 * y(2)^2];
      [~, X] = ivpSolve ('ivpStiff', ode, [0 p.T], p.x0, 'RelTol', 1e-12, 'AbsTol', 1e-16 * shape);
      reference = X(end, :)';
    otherwise
      reference = p.reference;
  end
end

% Rows [error, median time, f calls, jac calls], NaN for a failed run.
function line = peer_line (solver, p, tols, shape, repeats, reference, scale)
  line = NaN (numel (tols), 4);
  for q = 1:numel (tols)
    tol = tols(q);
    if strcmp (solver, 'ode15s')
      options = odeset ('Mass', p.M, 'MStateDependence', 'none', 'MassSingular', p.singular, ...
                        'Jacobian', p.jac, 'RelTol', tol, 'AbsTol', tol * shape, 'InitialSlope', p.slope);
    else
      options = odeset ('Mass', p.M, 'Jacobian', p.jac, 'RelTol', tol, 'AbsTol', tol * shape);
    end
    try
      if strcmp (solver, 'ode15s')
        [~, ~] = feval (solver, p.f, [0 p.T], p.x0, options);   % untimed, as ivpSolve's first call
      end
      times = zeros (1, repeats);
      for r = 1:repeats
        tic;
        [t, y] = feval (solver, p.f, [0 p.T], p.x0, options);
        times(r) = toc;
      end
      if abs (t(end) - p.T) > 1e-12 * abs (p.T)
        continue;  % the run stopped short of T
      end
      counted ('reset');
      counted_options = odeset (options, 'Jacobian', counted ('jac', p.jac));
      [~, ~] = feval (solver, counted ('f', p.f), [0 p.T], p.x0, counted_options);
      line(q, :) = [max(abs(y(end, :).' - reference)) / scale, median(times), counted('count')];
    catch
      % A run that fails has no point on the line.
    end
  end
end

% SPDX-License-Identifier: BSD-3-Clause
