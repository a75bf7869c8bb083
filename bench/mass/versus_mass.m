function versus_mass (name, sizes, engine_eps, peer_tol, repeats, ode23s_tol)
  % versus_mass (NAME, SIZES, ENGINE_EPS, PEER_TOL, REPEATS, ODE23S_TOL)
  % The problem NAME of mass_problem (for each of SIZES) through kiv_stf's
  % sparse mass loop over the Octave functions (stf_mass_mex) and through
  % Octave's ode15s and ode23s with the same Mass (sparse), Jacobian
  % function and initial slope, side by side in this process. Each run:
  % the median time of REPEATS, the end-point error in the largest
  % component relative to the reference's largest (the Test Set's, or the
  % sparse loop at eps = 1e-12), the calls of f and of jac, and for the
  % engine KLU's factorisations (full / refactorisations; Octave's solvers
  % do not report theirs). For each engine run the peers' times at the same
  % error are read off their work-precision lines (log-log interpolation
  % between their tolerances, RelTol = AbsTol: PEER_TOL for ode15s,
  % ODE23S_TOL for ode23s, PEER_TOL where not given, none where empty) and
  % the ratios printed; '-' where the engine's error lies outside a peer's
  % line.
  if nargin < 3 || isempty (engine_eps)
    engine_eps = [1e-4 1e-6 1e-8];
  end
  if nargin < 4 || isempty (peer_tol)
    peer_tol = 10.^(-3:-1:-10);
  end
  if nargin < 5 || isempty (repeats)
    repeats = 3;
  end
  if nargin < 6
    ode23s_tol = peer_tol;
  end
  fprintf ('| problem | N | solver | tolerance | f calls | jac calls | factorisations | error at T | time (s) | ode15s at that error (s) | time / ode15s | ode23s at that error (s) | time / ode23s |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|---|---|---|---|\n');
  for s = sizes
    p = mass_problem (name, s);
    n = numel (p.x0);
    reference = p.reference;
    if isempty (reference)
      reference = stf_mass_mex (p.f, p.jac, p.dfdt, p.M, p.S, p.T, p.x0, 1e-12);
    end
    scale = max (abs (reference));
    solvers = {'ode15s', 'ode23s'};
    lines = cell (1, 2);
    tolerances = {peer_tol, ode23s_tol};
    for k = 1:2
      lines{k} = peer_line (solvers{k}, p, tolerances{k}, repeats, reference, scale);
      for q = 1:numel (tolerances{k})
        row = lines{k}(q, :);
        if isnan (row(1))
          fprintf ('| %s | %d | %s | %g | fails | | | | | | | | |\n', name, n, solvers{k}, tolerances{k}(q));
        else
          fprintf ('| %s | %d | %s | %g | %d | %d | n/a | %.2e | %.4f | | | | |\n', name, n, solvers{k}, ...
                   tolerances{k}(q), row(3), row(4), row(1), row(2));
        end
      end
    end
    for e = engine_eps
      times = zeros (1, repeats);
      for r = 1:repeats
        tic;
        [x, stats] = stf_mass_mex (p.f, p.jac, p.dfdt, p.M, p.S, p.T, p.x0, e);
        times(r) = toc;
      end
      err = max (abs (x - reference)) / scale;
      t = median (times);
      at = [at_error(lines{1}, err), at_error(lines{2}, err)];
      fprintf ('| %s | %d | kiv_stf sparse | %g | %d | %d | %d / %d | %.2e | %.4f | %s | %s | %s | %s |\n', ...
               name, n, e, stats(1), stats(2), stats(3), stats(4), err, t, ...
               num (at(1)), num (t / at(1)), num (at(2)), num (t / at(2)));
    end
  end
end

% Rows [error, median time, f calls, jac calls], NaN for a failed run.
function line = peer_line (solver, p, tols, repeats, reference, scale)
  line = NaN (numel (tols), 4);
  for q = 1:numel (tols)
    tol = tols(q);
    if strcmp (solver, 'ode15s')
      options = odeset ('Mass', p.M, 'MStateDependence', 'none', 'MassSingular', p.singular, ...
                        'Jacobian', p.jac, 'RelTol', tol, 'AbsTol', tol, 'InitialSlope', p.slope);
    else
      options = odeset ('Mass', p.M, 'Jacobian', p.jac, 'RelTol', tol, 'AbsTol', tol);
    end
    try
      times = zeros (1, repeats);
      for r = 1:repeats
        tic;
        [~, y] = feval (solver, p.f, [0 p.T], p.x0, options);
        times(r) = toc;
      end
      mass_counted ('reset');
      counted_options = odeset (options, 'Jacobian', mass_counted ('jac', p.jac));
      [tc, ~] = feval (solver, mass_counted ('f', p.f), [0 p.T], p.x0, counted_options);
      calls = mass_counted ('count');
      if abs (tc(end) - p.T) > 1e-12 * abs (p.T)
        continue;  % the run stopped short of T
      end
      line(q, :) = [max(abs(y(end, :).' - reference)) / scale, median(times), calls];
    catch
      % A run that fails has no point on the line.
    end
  end
end

% A peer's time at error E, by log-log interpolation along its line.
function t = at_error (line, e)
  ok = ~isnan (line(:, 1)) & line(:, 1) > 0;
  t = NaN;
  if nnz (ok) < 2
    return;
  end
  [errs, order] = sort (line(ok, 1));
  times = line(ok, 2);
  times = times(order);
  [errs, keep] = unique (errs);
  times = times(keep);
  if numel (errs) < 2 || e < errs(1) || e > errs(end)
    return;
  end
  t = exp (interp1 (log (errs), log (times), log (e)));
end

function s = num (v)
  if isnan (v)
    s = '-';
  else
    s = sprintf ('%.3g', v);
  end
end
