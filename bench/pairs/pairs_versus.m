% SPDX-License-Identifier: BSD-3-Clause
function pairs_versus (tolerances, budget)
  % The engine's embedded pairs SRKTS5, SRKDP8 and SRKVN9 (through the rk_pair MEX: a
  % plain loop over the entry, the extension on the grid) against ode45,
  % ode23 and lsode's Adams method in the same Octave process, at equal
  % accuracy at T (log-log interpolation of each solver's work-precision
  % line, work_precision). Every solver runs at RelTol = AbsTol = tol for
  % tol in TOLERANCES (default 1e-3 to 1e-13 by half decades: the Arenstorf
  % and Kepler orbits amplify local errors 1e4 to 1e5 times); a solver's tighter
  % tolerances are skipped after a run longer than BUDGET seconds (default 20);
  % ode23 runs down to 1e-8 only.
  % Prints three tables: F calls, time, and the extensions' largest error on
  % a 2001-point grid in units of the largest error at the steps.
  if (nargin < 1)
    tolerances = 10 .^ (-3:-0.5:-13);
  end
  if (nargin < 2)
    budget = 20;
  end
  targets = 10 .^ (-4:-1:-10);
  pairs = {'SRKTS5', 'SRKDP8', 'SRKVN9'};
  decades = abs (log10 (tolerances) - round (log10 (tolerances))) < 1e-9;   % the extension table's columns
  calls_rows = {}; time_rows = {}; dense_rows = {};
  for p = pair_problems ()
    fprintf (stderr, '%s\n', p.name);
    T = p.t_end;
    grid = linspace (0, T, 2001);
    [reference, grid_reference] = reference_of (p, grid);
    scale = max (1, max (abs (reference)));
    error_of = @(x) max (abs (x(:) - reference)) / scale;
    runs = struct ();
    % The pairs: calls from the MEX's count, time as the median of three.
    for k = 1:numel (pairs)
      m = pairs{k};
      r = zeros (0, 3);
      ratios = NaN (1, numel (tolerances));
      for j = 1:numel (tolerances)
        tol = tolerances(j);
        h0 = 0;   % the starting step as ode45 chooses one
        [x, stats, Y, ts, Xs] = rk_pair (m, p.rhs, [0, T], p.x0, tol, tol, h0, grid);
        seconds = median_time (@() rk_pair (m, p.rhs, [0, T], p.x0, tol, tol, h0, grid), 3);
        r(end+1, :) = [error_of(x), seconds, stats(3)];
        % The extension's error on the grid against the error at the steps.
        [~, step_reference] = reference_of (p, ts);
        at_steps = max (max (abs (Xs' - step_reference))) / scale;
        between = max (max (abs (Y' - grid_reference))) / scale;
        ratios(j) = between / max (at_steps, eps);
        if (seconds > budget)
          break;
        end
      end
      runs.(m) = r;
      dense_rows{end+1} = sprintf ('| %s | %s |%s', p.name, m, sprintf (' %.2g |', ratios(decades)));
    end
    % Octave's solvers: calls from a counted run, time from a run on the
    % function itself.
    runs = octave_peer_runs (p, T, tolerances, budget, error_of, runs);
    % The rows at equal accuracy.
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
  printf ('\nThe extension''s largest error on a 2001-point grid over [0, T] in units of the largest error at the steps, by tolerance:\n\n');
  printf ('| problem | pair |%s\n', sprintf (' %.0e |', tolerances(decades)));
  printf ('|---|---|%s\n', repmat ('---|', 1, nnz (decades)));
  printf ('%s\n', dense_rows{:});
end

function [at_end, at_times] = reference_of (p, times)
  % The solution at T and at the times (a row each): exact where known, else
  % SRKDP8 at RelTol 1e-14, AbsTol 1e-16 with steps of at most T/4000 (so
  % that its extension's error on the 2001-point grid is negligible) and its
  % extension (the state at T given where known).
  if (! isempty (p.exact))
    at_end = p.exact (p.t_end)';
    at_times = p.exact (times);
  else
    [at_end, ~, Y] = rk_pair ('SRKDP8', p.rhs, [0, p.t_end], p.x0, 1e-14, 1e-16, p.t_end * 1e-4, times, ...
                              p.t_end / 4000);
    at_times = Y';
    if (! isempty (p.x_end))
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
