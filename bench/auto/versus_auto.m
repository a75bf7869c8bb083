% SPDX-License-Identifier: BSD-3-Clause
function versus_auto (which, tolerances, floor_seconds)
  % ivpSolve's automatic call, ivpSolve (f, tspan, x0, options), against
  % every named method that applies (ivpRK, Tsit5, DOP853, ivpStiff, and
  % ivpStiffA where f does not depend on t) and against Octave's ode45,
  % ode23s, ode15s and lsode (Adams and BDF, through lsode_options), on the
  % problems of auto_problems: the non-stiff ones of the pairs' benchmark,
  % three stiff ones and three that change character during the run. WHICH:
  % problems by number or name (default all; 'quick': one of each kind),
  % TOLERANCES: the RelTols (default 1e-3, 1e-6, 1e-9; 'quick': 1e-3, 1e-6);
  % AbsTol is RelTol times the problem's atol. Every solver is given f alone
  % (Jacobians by differences), the same options struct (RelTol, AbsTol,
  % Refine 1; ode15s also InitialStep 1e-6, without which it fails on the
  % stiff problems) and tspan = [0 T]; the error at T is measured against a
  % reference computed once per problem by a tight run (and checked against
  % a second one by another solver).
  %
  % Each run is made first counted and bounded (time_capped: calls of f,
  % the error, success; cut when it takes longer than the larger of
  % FLOOR_SECONDS (default 2) and 50 times the fastest run so far at that
  % problem and RelTol, and at most 20 s; the tighter RelTols of a solver
  % cut are not tried), then timed on the plain function, side by side in
  % rounds over the solvers (the median of seven runs, of three over 0.2 s,
  % one over 1.5 s). The non-stiff-only and
  % stiff-only runs (Tsit5, DOP853, ivpStiff) on the problems that change
  % character are bounded by 20 s alone. Until ivpSolve takes f first, the
  % automatic call's column reads n/a.
  %
  % Prints (Markdown) the times with the errors at T, the calls of f, the
  % comparisons at equal accuracy (each solver's time at the automatic
  % call's error, or where it is n/a at the median error of the named
  % methods, read off its log-log line through its runs, up to a decade
  % beyond its ends: at_error) and the goals checked on them.
  quick = nargin >= 1 && ischar (which) && strcmp (which, 'quick');
  problems = auto_problems ();
  if nargin < 1 || isempty (which)
    which = 1:numel (problems);
  elseif quick
    which = {'Arenstorf', 'Robertson [0 4e5]', 'Robertson [0 40]', 'stiff from t = 5'};
  end
  if iscell (which) || ischar (which)
    which = find (ismember ({problems.name}, cellstr (which)));
  end
  problems = problems(which);
  if nargin < 2 || isempty (tolerances)
    tolerances = [1e-3 1e-6 1e-9];
    if quick
      tolerances = [1e-3 1e-6];
    end
  end
  if nargin < 3 || isempty (floor_seconds)
    floor_seconds = 2;
    if quick
      floor_seconds = 1;
    end
  end
  most_seconds = 20;

  solvers = {'ivpRK', 'Tsit5', 'DOP853', 'ivpStiff', 'ivpStiffA', 'auto', ...
             'ode45', 'ode23s', 'ode15s', 'lsode Adams', 'lsode BDF'};
  named = 1:5;
  auto = 6;
  nonstiff_only = [2 3];
  stiff_only = 4;
  peers = 7:11;
  peer = struct ('ode45', 7, 'ode15s', 9);
  % The order of the runs: ivpStiff first (never slow here), so that the
  % bound of the others has a fast run to go by; then Tsit5 and auto.
  order = [4 2 6 3 1 5 7 9 8 10 11];
  has_auto = auto_available ();
  if ~has_auto
    fprintf (2, 'ivpSolve (f, tspan, x0, options) is not available here: its column reads n/a\n');
  end

  warnings = warning ();
  warning ('off', 'all');   % failures are read from the results, not the warnings
  restore = onCleanup (@() warning (warnings));
  global IVP_CAP IVP_COUNTED IVP_COUNTS

  np = numel (problems);
  nt = numel (tolerances);
  ns = numel (solvers);
  blank = struct ('status', 'n/a', 'error', NaN, 'seconds', NaN, 'calls', NaN, 't', NaN);
  R = repmat (blank, np, nt, ns);
  references = cell (np, 1);
  for p = 1:np
    q = problems(p);
    fh = str2func (q.rhs);
    fprintf (2, '%s\n', q.name);
    [reference, how, checked] = reference_of (q, fh);
    references{p} = sprintf ('| %s | %d | [0 %g] | %s | %s |', q.name, numel (q.x0), q.t_end, how, checked);
    for k = 1:nt
      tol = tolerances(k);
      options = odeset ('RelTol', tol, 'AbsTol', tol * q.atol, 'Refine', 1);
      fastest = Inf;
      spent = NaN (1, ns);   % the counted runs' seconds, where they succeeded
      for s = order
        name = solvers{s};
        if (s == auto && ~has_auto) || (strcmp (name, 'ivpStiffA') && ~q.autonomous)
          if s ~= auto
            R(p, k, s).status = '-';
          end
          continue;
        end
        if k > 1 && any (strcmp (R(p, k - 1, s).status, {'cut', 'cut before'}))
          R(p, k, s).status = 'cut before';
          continue;
        end
        bound = min (most_seconds, max (floor_seconds, 50 * fastest));
        if strcmp (q.kind, 'changing') && any (s == [nonstiff_only, stiff_only])
          bound = most_seconds;
        end
        IVP_CAP = struct ('f', fh, 'start', tic, 'seconds', bound, 'cut', false, 't', 0);
        IVP_COUNTED = struct ('f', @time_capped, 'jac', []);
        IVP_COUNTS = struct ('f', 0, 'jac', 0);
        r = blank;
        counted_seconds = NaN;
        try
          started = tic;
          [x, reached] = solve_with (name, @(t, x) counted (t, x), q, options);
          counted_seconds = toc (started);
          r.calls = IVP_COUNTS.f;
          r.t = IVP_CAP.t;
          if reached ~= q.t_end || any (~isfinite (x))
            r.status = 'failed';
          else
            r.status = 'ok';
            r.error = error_of (x, reference, q.floor);
          end
        catch err
          r.t = IVP_CAP.t;
          if IVP_CAP.cut
            r.status = 'cut';
          else
            r.status = 'failed';
            fprintf (2, '  %s at %g: %s\n', name, tol, err.message);
          end
        end
        if strcmp (r.status, 'ok')
          fastest = min (fastest, counted_seconds);
          spent(s) = counted_seconds;
        end
        fprintf (2, '  %-11s %g: %-6s %10.4f s %9d f  error %.2e\n', name, tol, r.status, counted_seconds, ...
                 r.calls, r.error);
        R(p, k, s) = r;
      end
      % Timed side by side, in rounds over the runs that succeeded: seven
      % of a short run, three of one over 0.2 s, one of one over 1.5 s.
      repeats = 7 * (spent <= 0.2) + 3 * (spent > 0.2 & spent <= 1.5) + (spent > 1.5);
      times = NaN (max ([repeats, 1]), ns);
      for turn = 1:max (repeats)
        for s = find (repeats >= turn)
          started = tic;
          solve_with (solvers{s}, fh, q, options);
          times(turn, s) = toc (started);
        end
      end
      for s = find (repeats > 0)
        R(p, k, s).seconds = median (times(1:repeats(s), s));
      end
    end
  end

  fprintf ('\nReferences (the error at T is measured against the first, the second checks it):\n\n');
  fprintf ('| problem | N | span | reference | check: its difference in the error''s measure |\n');
  fprintf ('|---|---|---|---|---|\n');
  fprintf ('%s\n', references{:});

  head = sprintf (' %s |', solvers{:});
  rule = repmat ('---|', 1, ns);
  fprintf ('\nTime (ms, median) and, in brackets, the error at T, by RelTol:\n\n');
  fprintf ('| problem | RelTol |%s\n|---|---|%s\n', head, rule);
  for p = 1:np
    for k = 1:nt
      cells = arrayfun (@time_cell, R(p, k, :), 'UniformOutput', false);
      fprintf ('| %s | %.0e |%s\n', problems(p).name, tolerances(k), sprintf (' %s |', cells{:}));
    end
  end
  fprintf ('\nCalls of f (all of them: steps, Jacobians by differences, checks):\n\n');
  fprintf ('| problem | RelTol |%s\n|---|---|%s\n', head, rule);
  for p = 1:np
    for k = 1:nt
      cells = arrayfun (@calls_cell, R(p, k, :), 'UniformOutput', false);
      fprintf ('| %s | %.0e |%s\n', problems(p).name, tolerances(k), sprintf (' %s |', cells{:}));
    end
  end

  % At equal accuracy: every solver's time at one error per row.
  goals = struct ('success', [0 0], 'best', [0 0], 'ode45', [0 0], 'ode15s', [0 0], 'switch', [0 0], ...
                  'ahead', 0);
  worst = struct ('best', [NaN 0 0], 'ode45', [NaN 0 0], 'ode15s', [NaN 0 0], 'switch', [NaN 0 0]);
  fprintf ('\nAt equal accuracy (ms): each solver''s time at the error of the automatic call at that RelTol');
  fprintf (' (n/a: at the median error of the named methods there), read off its line through its runs');
  fprintf (' (-: the line does not come within a decade of that error; an error of 0.1 or more is not compared):\n\n');
  fprintf ('| problem | RelTol | error | best named | auto | auto / best named | ode45 | auto / ode45 | ');
  fprintf ('ode15s | auto / ode15s | non-stiff only | stiff only | auto / faster of the two | fastest of Octave''s |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n');
  for p = 1:np
    q = problems(p);
    changing = strcmp (q.kind, 'changing');
    for k = 1:nt
      a = R(p, k, auto);
      errors = [R(p, k, named).error];
      target = median (errors(~isnan (errors)));
      if has_auto && strcmp (a.status, 'ok')
        target = a.error;
      end
      % An error of 10% or more is no solution: such a row is not compared.
      compared = target < 0.1;
      at = NaN (1, ns);
      for s = 1:ns
        if compared
          at(s) = time_at (R(p, :, s), target);
        end
      end
      [best, b] = min_or_nan (at(named));
      best_text = '-';
      if ~compared
        best_text = 'not compared';
      elseif ~isnan (best)
        best_text = sprintf ('%s %s', solvers{named(b)}, ms_number (best));
      end
      auto_time = NaN;
      if has_auto && strcmp (a.status, 'ok')
        auto_time = a.seconds;
      end
      % The goals, where the automatic call ran.
      if has_auto
        named_ok = any (strcmp ({R(p, k, named).status}, 'ok'));
        if named_ok
          goals.success = goals.success + [strcmp(a.status, 'ok'), 1];
        end
      end
      if has_auto && compared
        [goals.best, worst.best] = check (goals.best, worst.best, auto_time, best, 1.5, p, k);
        for c = {'ode45', 'ode15s'}
          i = peer.(c{1});
          if strcmp (R(p, k, i).status, 'ok')
            [goals.(c{1}), worst.(c{1})] = check (goals.(c{1}), worst.(c{1}), auto_time, at(i), 1, p, k);
          end
        end
      end
      faster = NaN;
      split = ' | | ';
      if changing
        ns_time = min_or_nan (at(nonstiff_only));
        faster = min_or_nan ([ns_time, at(stiff_only)]);
        split = sprintf (' %s | %s | %s', ms_or_dash (ns_time), ms_or_dash (at(stiff_only)), ...
                         ratio_of (has_auto, auto_time, faster));
        if has_auto && compared
          [goals.switch, worst.switch] = check (goals.switch, worst.switch, auto_time, faster, 1.2, p, k);
          if ~isnan (auto_time) && ~isnan (faster) && auto_time < faster
            goals.ahead = goals.ahead + 1;
          end
        end
      end
      [fastest_peer, fp] = min_or_nan (at(peers));
      peer_text = '-';
      if ~isnan (fastest_peer)
        peer_text = sprintf ('%s %s', solvers{peers(fp)}, ms_number (fastest_peer));
      end
      fprintf ('| %s | %.0e | %.1e | %s | %s | %s | %s | %s | %s | %s |%s | %s |\n', q.name, tolerances(k), target, ...
               best_text, auto_text (has_auto, auto_time), ratio_of (has_auto, auto_time, best), ...
               ms_or_dash (at(peer.ode45)), ratio_of (has_auto, auto_time, at(peer.ode45)), ...
               ms_or_dash (at(peer.ode15s)), ratio_of (has_auto, auto_time, at(peer.ode15s)), split, peer_text);
    end
  end

  fprintf ('\nThe goals (rows of problem and RelTol):\n\n');
  if ~has_auto
    fprintf ('- n/a: ivpSolve (f, tspan, x0, options) is not available in this build.\n');
    return;
  end
  fprintf ('- succeeds wherever a named method does: %d of %d rows\n', goals.success);
  goal_line ('time at most 1.5 times the best named method''s', goals.best, worst.best, problems, tolerances);
  goal_line ('time at most ode45''s, where ode45 succeeds', goals.ode45, worst.ode45, problems, tolerances);
  goal_line ('time at most ode15s''s, where ode15s succeeds', goals.ode15s, worst.ode15s, problems, tolerances);
  goal_line ('changing problems: time at most 1.2 times the faster of non-stiff only and stiff only', ...
             goals.switch, worst.switch, problems, tolerances);
  fprintf ('- changing problems: ahead of both on %d of their rows\n', goals.ahead);
end

function ok = auto_available ()
  % Whether ivpSolve takes f first, as ode45 is called.
  try
    [~, ~] = ivpSolve (@(t, x) -x, [0 1], 1);
    ok = true;
  catch
    ok = false;
  end
end

function [x, reached] = solve_with (name, f, q, options)
  % The state at T of one solver's run on f (a function of (t, x)) and the
  % time it reached.
  T = q.t_end;
  switch name
    case {'ivpRK', 'Tsit5', 'DOP853', 'ivpStiff'}
      [t, X, ~, ~, ~, stats] = ivpSolve (name, f, [0 T], q.x0, options);
      reached = final_time (t, stats);
    case 'ivpStiffA'
      [t, X, ~, ~, ~, stats] = ivpSolve ('ivpStiffA', @(x) f(0, x), [0 T], q.x0, options);
      reached = final_time (t, stats);
    case 'auto'
      [t, X, ~, ~, ~, stats] = ivpSolve (f, [0 T], q.x0, options);
      reached = final_time (t, stats);
    case {'ode45', 'ode23s'}
      [t, X] = feval (name, f, [0 T], q.x0, options);
      reached = t(end);
    case 'ode15s'
      % Octave's ode15s (7.3) fails at t = 0 on Robertson and Van der Pol
      % from its own first step, with or without a Jacobian; from 1e-6 it runs.
      [t, X] = ode15s (f, [0 T], q.x0, odeset (options, 'InitialStep', 1e-6));
      reached = t(end);
    case {'lsode Adams', 'lsode BDF'}
      if strcmp (name, 'lsode Adams')
        lsode_options ('integration method', 'adams');
      else
        lsode_options ('integration method', 'stiff');
      end
      lsode_options ('relative tolerance', options.RelTol);
      lsode_options ('absolute tolerance', options.AbsTol);
      lsode_options ('step limit', 1e8);   % the time bound ends a long run, as for the others
      [X, state] = lsode (@(x, t) f(t, x), q.x0, [0 T]);
      reached = T;
      if state ~= 2
        reached = NaN;
      end
    otherwise
      error ('versus_auto: no solver %s', name);
  end
  x = X(end, :).';
end

function t = final_time (times, stats)
  t = times(end);
  if stats.failed
    t = NaN;
  end
end

function [reference, how, check] = reference_of (q, fh)
  % The state at T to measure against: the exact one where known, else a
  % tight run (DOP853 for the non-stiff problems, ivpStiff for the others),
  % checked against lsode (Adams, BDF) at tight tolerances.
  T = q.t_end;
  if ~isempty (q.exact)
    reference = q.exact (T).';
    how = 'exact';
    check = '-';
    return;
  elseif ~isempty (q.x_end)
    reference = q.x_end;
    how = 'exact (periodic)';
    check = '-';
    return;
  end
  if strcmp (q.kind, 'non-stiff')
    [reference, how] = tight_run ('DOP853', fh, q, 1e-13);
    [other, other_how] = tight_run ('lsode Adams', fh, q, 1e-12);
  else
    [reference, how] = tight_run ('ivpStiff', fh, q, 1e-12);
    [other, other_how] = tight_run ('lsode BDF', fh, q, 1e-12);
  end
  check = sprintf ('%s: %.1e', other_how, error_of (other, reference, q.floor));
end

function [x, how] = tight_run (name, fh, q, tol)
  options = odeset ('RelTol', tol, 'AbsTol', tol * q.atol, 'Refine', 1);
  [x, reached] = solve_with (name, fh, q, options);
  if reached ~= q.t_end
    error ('versus_auto: the reference run (%s) did not reach T on %s', name, q.name);
  end
  how = sprintf ('%s at RelTol %.0e', name, tol);
end

function e = error_of (x, reference, floor)
  % The largest error relative to each component's size, at least FLOOR;
  % with no floor, relative to max(1, |reference|).
  if isempty (floor)
    e = max (abs (x(:) - reference(:))) / max (1, max (abs (reference)));
  else
    e = max (abs (x(:) - reference(:)) ./ max (abs (reference(:)), floor));
  end
end

function t = time_at (runs, target)
  % One solver's time at error TARGET from its runs at the RelTols (those
  % that succeeded), up to a decade beyond its line's ends.
  t = NaN;
  ok = strcmp ({runs.status}, 'ok');
  if any (ok) && ~isnan (target)
    t = at_error ([runs(ok).error], [runs(ok).seconds], max (target, realmin), 1);
  end
end

function [v, i] = min_or_nan (values)
  [v, i] = min (values);
  if isempty (v)
    v = NaN;
    i = 0;
  end
end

function [tally, worst] = check (tally, worst, ours, theirs, goal, p, k)
  % Counts a row where the comparison can be made (a NaN of theirs: they do
  % not reach the error, which the automatic call meets; a NaN of ours: it
  % failed, which it does not); WORST keeps the largest ratio and its row.
  if isnan (theirs) && isnan (ours)
    return;
  end
  ratio = ours / theirs;
  if isnan (ours)
    ratio = Inf;
  elseif isnan (theirs)
    ratio = 0;
  end
  tally = tally + [ratio <= goal, 1];
  if isnan (worst(1)) || ratio > worst(1)
    worst = [ratio, p, k];
  end
end

function goal_line (what, tally, worst, problems, tolerances)
  if tally(2) == 0
    fprintf ('- %s: no row to compare\n', what);
    return;
  end
  fprintf ('- %s: %d of %d rows; the largest ratio %.2f (%s, RelTol %.0e)\n', what, tally, worst(1), ...
           problems(worst(2)).name, tolerances(worst(3)));
end

function s = time_cell (r)
  switch r.status
    case 'ok'
      s = sprintf ('%s (%.0e)', ms_number (r.seconds), r.error);
    case {'failed', 'cut'}
      s = sprintf ('%s at t = %.3g', r.status, r.t);
    otherwise
      s = r.status;
  end
end

function s = calls_cell (r)
  if isnan (r.calls)
    s = time_cell (r);
  else
    s = sprintf ('%d', r.calls);
  end
end

function s = ms_number (seconds)
  if 1e3 * seconds >= 100
    s = sprintf ('%.0f', 1e3 * seconds);
  else
    s = sprintf ('%.3g', 1e3 * seconds);
  end
end

function s = ms_or_dash (seconds)
  if isnan (seconds)
    s = '-';
  else
    s = ms_number (seconds);
  end
end

function s = auto_text (has_auto, seconds)
  if ~has_auto
    s = 'n/a';
  else
    s = ms_or_dash (seconds);
  end
end

function s = ratio_of (has_auto, ours, theirs)
  if ~has_auto
    s = 'n/a';
  else
    s = number_or_dash (ours / theirs, '%.2f');
  end
end
