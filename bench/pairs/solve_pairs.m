% SPDX-License-Identifier: BSD-3-Clause
function solve_pairs (which, tolerances, budget)
  % The pairs through ivpSolve ('Tsit5', 'DOP853', 'Vern9') against ode45, ode23 and
  % lsode's Adams method in the same Octave process, on the problems of
  % pairs_versus (pair_problems; WHICH picks some by number, default all)
  % and its tolerances (RelTol = AbsTol = tol, 1e-3 to 1e-13 by half
  % decades; a solver's tighter ones skipped after a run longer than BUDGET
  % seconds, default 20; ode23 down to 1e-8), at equal accuracy at T
  % (work_precision). ivpSolve runs as a user calls it: a handle to the
  % problem's function, tspan = [0 T], Refine 1 (the steps alone: no
  % extension needed, so DOP853's and Vern9's extension stages are not counted).
  % Prints four tables: F calls, time (median of three for the pairs, one
  % run for Octave's solvers), the extension's largest error on a 2001-point
  % grid through ivpEval in units of the largest error at the steps, and the
  % cost per call of ivpSolve against the bare loop over the same entry
  % (rk_pair) at each tolerance, beside ivpSolve('ivpRK') against ivpRK.
  problems = pair_problems ();
  if (nargin < 1 || isempty (which))
    which = 1:numel (problems);
  end
  if (nargin < 2 || isempty (tolerances))
    tolerances = 10 .^ (-3:-0.5:-13);
  end
  if (nargin < 3)
    budget = 20;
  end
  targets = 10 .^ (-4:-1:-10);
  pairs = {'Tsit5', 'DOP853', 'Vern9'};
  entries = {'SRKTS5', 'SRKDP8', 'SRKVN9'};
  decades = abs (log10 (tolerances) - round (log10 (tolerances))) < 1e-9;
  calls_rows = {}; time_rows = {}; dense_rows = {}; cost_rows = {};
  for p = problems(which)
    fprintf (stderr, '%s\n', p.name);
    T = p.t_end;
    grid = linspace (0, T, 2001);
    [reference, grid_reference] = reference_of (p, grid);
    scale = max (1, max (abs (reference)));
    error_of = @(x) max (abs (x(:) - reference)) / scale;
    fh = str2func (p.rhs);
    runs = struct ();
    for k = 1:numel (pairs)
      m = pairs{k};
      r = zeros (0, 3);
      ratios = NaN (1, numel (tolerances));
      costs = NaN (1, numel (tolerances));
      for j = 1:numel (tolerances)
        tol = tolerances(j);
        run = @() final_state (m, fh, T, p.x0, 'RelTol', tol, 'AbsTol', tol, 'Refine', 1);
        [~, X, ~, ~, ~, stats] = ivpSolve (m, fh, [0, T], p.x0, 'RelTol', tol, 'AbsTol', tol, 'Refine', 1);
        seconds = median_time (run, 3);
        calls = stats.evaluations.F;
        r(end+1, :) = [error_of(X(end, :)'), seconds, calls];
        % The extension through ivpEval, against the error at the steps.
        sol = ivpSolve (m, fh, [0, T], p.x0, 'RelTol', tol, 'AbsTol', tol);
        [~, step_reference] = reference_of (p, sol.x);
        at_steps = max (max (abs (sol.y - step_reference'))) / scale;
        between = max (max (abs (ivpEval (sol, grid) - grid_reference'))) / scale;
        ratios(j) = between / max (at_steps, eps);
        % The cost of a call against the bare loop over the entry.
        [~, bare_stats] = rk_pair (entries{k}, p.rhs, [0, T], p.x0, tol, tol, 0, []);
        bare = median_time (@() rk_pair (entries{k}, p.rhs, [0, T], p.x0, tol, tol, 0, []), 3);
        costs(j) = (seconds / calls) / (bare / bare_stats(3));
        if (seconds > budget)
          break;
        end
      end
      runs.(m) = r;
      dense_rows{end+1} = sprintf ('| %s | %s |%s', p.name, m, sprintf (' %.2g |', ratios(decades)));
      cost_rows{end+1} = sprintf ('| %s | %s against %s |%s', p.name, m, entries{k}, sprintf (' %.2f |', costs(decades)));
    end
    % ivpRK through ivpSolve against ivpRK itself over the same steps, per call.
    costs = NaN (1, numel (tolerances));
    for j = find (decades)
      tol = tolerances(j);
      run = @() final_state ('ivpRK', fh, T, p.x0, 'Eps', tol, 'Refine', 1, 'H', T, 'Hmax', T);
      [~, ~, ~, ~, ~, stats] = ivpSolve ('ivpRK', fh, [0, T], p.x0, 'Eps', tol, 'Refine', 1, 'H', T, 'Hmax', T);
      if (stats.evaluations.F > 2e6)
        break;
      end
      seconds = median_time (run, 3);
      bare = median_time (@() bare_rk (p.rhs, T, p.x0, tol), 3);
      costs(j) = seconds / bare;
      if (seconds > budget)
        break;
      end
    end
    cost_rows{end+1} = sprintf ('| %s | ivpRK through ivpSolve against ivpRK |%s', p.name, sprintf (' %.2f |', costs(decades)));
    runs = octave_peer_runs (p, T, tolerances, budget, error_of, runs);
    for target = targets
      c = struct (); t = struct ();
      for s = [{'ode45', 'ode23', 'lsode'}, pairs]
        [t.(s{1}), c.(s{1})] = work_precision (runs.(s{1}), target);
      end
      % The best pair of those that reach the target (min passes over NaN).
      pair_calls = cellfun (@(m) c.(m), pairs);
      pair_times = cellfun (@(m) t.(m), pairs);
      best_calls = min (pair_calls);
      best_time = min (pair_times);
      calls_rows{end+1} = sprintf ('| %s | %.0e | %s | %s | %s |%s %s | %s |', p.name, target, ...
                                   count_text (c.ode45), count_text (c.ode23), count_text (c.lsode), ...
                                   sprintf (' %s |', arrayfun (@count_text, pair_calls, 'UniformOutput', false){:}), ...
                                   quotient_text (best_calls, c.ode45), quotient_text (best_calls, c.lsode));
      time_rows{end+1} = sprintf ('| %s | %.0e | %s | %s | %s |%s %s |', p.name, target, ...
                                  ms_text (t.ode45), ms_text (t.ode23), ms_text (t.lsode), ...
                                  sprintf (' %s |', arrayfun (@ms_text, pair_times, 'UniformOutput', false){:}), ...
                                  quotient_text (best_time, t.ode45));
    end
  end
  printf ('\nF calls at equal accuracy at T (error relative to max(1, |x(T)|)):\n\n');
  printf ('| problem | error at T | ode45 | ode23 | lsode Adams |%s best pair / ode45 | best pair / lsode |\n', ...
          sprintf (' %s |', pairs{:}));
  printf ('|---|---|---|---|---|%s---|---|\n', repmat ('---|', 1, numel (pairs)));
  printf ('%s\n', calls_rows{:});
  printf ('\nTime at equal accuracy at T (ms):\n\n');
  printf ('| problem | error at T | ode45 | ode23 | lsode Adams |%s best pair / ode45 |\n', sprintf (' %s |', pairs{:}));
  printf ('|---|---|---|---|---|%s---|\n', repmat ('---|', 1, numel (pairs)));
  printf ('%s\n', time_rows{:});
  printf ('\nThe extension through ivpEval: its largest error on a 2001-point grid over [0, T] in units of the largest error at the steps, by tolerance:\n\n');
  printf ('| problem | pair |%s\n', sprintf (' %.0e |', tolerances(decades)));
  printf ('|---|---|%s\n', repmat ('---|', 1, nnz (decades)));
  printf ('%s\n', dense_rows{:});
  printf ('\nTime per call of F through ivpSolve over time per call of the bare loop over the entry, by tolerance:\n\n');
  printf ('| problem | run |%s\n', sprintf (' %.0e |', tolerances(decades)));
  printf ('|---|---|%s\n', repmat ('---|', 1, nnz (decades)));
  printf ('%s\n', cost_rows{:});
end

function x = final_state (method, f, T, x0, varargin)
  % The state at T of an ivpSolve run asked for [t, X] (one output would
  % make it a solution structure, with each step's extension kept).
  [~, X] = ivpSolve (method, f, [0, T], x0, varargin{:});
  x = X(end, :);
end

function x = bare_rk (rhs, T, x0, tol)
  % ivpRK over [0, T] in one call, as ivpSolve runs it (H = Hmax = T,
  % Hmin the default floor, P from x0).
  P = min (1, max (abs (x0)));
  if (P == 0)
    P = 1;
  end
  x = ivpRK (rhs, 0, T, x0, T, 0, T, tol, P);
end

function [at_end, at_times] = reference_of (p, times)
  % As pairs_versus: exact where known, else SRKDP8 at RelTol 1e-14, AbsTol
  % 1e-16 with steps of at most T/4000, and its extension.
  if (~isempty (p.exact))
    at_end = p.exact (p.t_end)';
    at_times = p.exact (times);
  else
    [at_end, ~, Y] = rk_pair ('SRKDP8', p.rhs, [0, p.t_end], p.x0, 1e-14, 1e-16, p.t_end * 1e-4, times, ...
                              p.t_end / 4000);
    at_times = Y';
    if (~isempty (p.x_end))
      at_end = p.x_end;
    end
  end
end

function s = count_text (c)
  if (isnan (c))
    s = '-';
  else
    s = sprintf ('%d', round (c));
  end
end

function s = quotient_text (a, b)
  if (isnan (a) || isnan (b))
    s = '-';
  else
    s = sprintf ('%.2f', a / b);
  end
end
