function test_pairs (built)
  % ivpSolve's explicit pairs, Tsit5 (Tsitouras 5(4), interpolant of order 4),
  % DOP853 (Dormand and Prince 8(5,3), interpolant of order 7) and Vern9
  % (Verner 9(8), interpolant of order 8), through
  % ivpSolve and ivpEval as a user calls them: exact where the method is
  % exact (polynomial solutions of low degree), the order of the steps and
  % of the interpolant from fixed steps, the error in proportion to the
  % tolerance, values between steps within 10 times the error at the steps,
  % events at their exact times, sol and ivpEval the same as [t, X], the
  % defaults and options (ode45's tolerances, Refine 4, AbsTol a component,
  % NonNegative), and the refusals in ivpSolve's and ivpEval's words. The
  % six commands' runs are the corpus's (tests/corpus); BUILT is the
  % commands built, of which these need none.
  tally = check ();
  % above: how far the order between steps may exceed dense_order + 1 on the
  % rotation (Vern9's error there falls as h^9.8 from steps 0.8 to 0.4, and
  % reaches round-off, 1e-13, by steps of 0.3).
  pairs = struct ('name', {'Tsit5', 'DOP853', 'Vern9'}, 'order', {5, 8, 9}, 'dense_order', {4, 7, 8}, ...
                  'steps', {[0.25 0.125], [1 0.5], [0.8 0.4]}, 'above', {0.7, 0.7, 1.2});
  opts = {'RelTol', 1e-10, 'AbsTol', 1e-12};

  % Exact cases: x' = p(t) of degree order - 1 is integrated exactly, and
  % the interpolant is exact for x of degree dense_order (round-off: 50 eps
  % of the solution's size, over a few hundred steps).
  for p = pairs
    k = p.order - 1;
    [t, x] = ivpSolve (p.name, @(t, x) (k + 1) * t.^k, [0 2], 0, 'InitialStep', 0.3, 'MaxStep', 0.3, ...
                       'RelTol', 1, 'AbsTol', 1e3);
    err = max (abs (x(end) - 2^(k + 1))) / 2^(k + 1);
    tally = check (tally, err < 50 * eps, '%s: x'' = %d t^%d not exact at the end: relative error %g', ...
                   p.name, k + 1, k, err);
    d = p.dense_order;
    sol = ivpSolve (p.name, @(t, x) d * t.^(d - 1), [0 2], 0, 'InitialStep', 0.3, 'MaxStep', 0.3, ...
                    'RelTol', 1, 'AbsTol', 1e3);
    tt = linspace (0, 2, 2001);
    err = max (abs (ivpEval (sol, tt) - tt.^d)) / 2^d;
    tally = check (tally, err < 50 * eps, '%s: the interpolant of x = t^%d not exact: relative error %g', ...
                   p.name, d, err);
    % A linear system with a known solution, at a tight tolerance.
    [t, X] = ivpSolve (p.name, @(t, x) [x(2); -x(1)], [0 10], [0; 1], opts{:});
    err = max (max (abs (X - [sin(t), cos(t)])));
    tally = check (tally, err < 1e-8, '%s: rotation at RelTol 1e-10: error %g', p.name, err);
  end

  % Orders from fixed steps (tolerances that accept every step), at the
  % steps and on a fine grid, on the rotation over [0, 4]: the observed
  % order within 0.7 of the method's at the steps, and of dense_order + 1
  % between them (the interpolant's local error).
  f = @(t, x) [x(2); -x(1)];
  exact = @(t) [sin(t); cos(t)];
  tt = linspace (0, 4, 2001);
  for p = pairs
    e_end = zeros (1, 2);
    e_grid = zeros (1, 2);
    for j = 1:2
      h = p.steps(j);
      sol = ivpSolve (p.name, f, [0 4], [0; 1], 'InitialStep', h, 'MaxStep', h, 'RelTol', 1, 'AbsTol', 1e3);
      e_end(j) = max (abs (sol.y(:, end) - exact (4)));
      e_grid(j) = max (max (abs (ivpEval (sol, tt) - exact (tt))));
    end
    order = log2 (e_end(1) / e_end(2));
    tally = check (tally, abs (order - p.order) < 0.7, '%s: order %.2f at the steps, not %d', p.name, order, p.order);
    order = log2 (e_grid(1) / e_grid(2));
    tally = check (tally, order > p.dense_order + 1 - 0.7 && order < p.dense_order + 1 + p.above, ...
                   '%s: order %.2f between steps, not %d', ...
                   p.name, order, p.dense_order + 1);
  end

  % The error in proportion to the tolerance (log-log slope from 0.6 to 1.4
  % over six decades), and values between steps within 10 times the error
  % at the steps, on a Kepler orbit of eccentricity 0.5 over one period.
  e = 0.5;
  kepler = @(t, x) [x(3); x(4); -x(1:2) / norm(x(1:2))^3];
  x0 = [1 - e; 0; 0; sqrt((1 + e) / (1 - e))];
  span = [0 2 * pi];
  tt = linspace (span(1), span(2), 2001);
  for p = pairs
    tolerances = 10 .^ -(4:2:10);
    errors = zeros (size (tolerances));
    for j = 1:numel (tolerances)
      tol = tolerances(j);
      sol = ivpSolve (p.name, kepler, span, x0, 'RelTol', tol, 'AbsTol', tol);
      reference = kepler_states (sol.x, e);
      errors(j) = max (max (abs (sol.y - reference)));
      between = max (max (abs (ivpEval (sol, tt) - kepler_states (tt, e))));
      tally = check (tally, between <= 10 * errors(j), ...
                     '%s at RelTol %g: %g between steps, %g times the error at the steps', ...
                     p.name, tol, between, between / errors(j));
    end
    slope = polyfit (log10 (tolerances), log10 (errors), 1)(1);
    tally = check (tally, slope > 0.6 && slope < 1.4, '%s: error against tolerance with slope %.2f', p.name, slope);
  end

  % Events at their exact times: x' = -x reaching 0.5 (terminal, at log 2),
  % and the rotation's sin t crossing 0 downwards at pi and 3 pi (not
  % upwards at 2 pi): within 100 RelTol, the run's own accuracy.
  for p = pairs
    [t, x, te, xe, ie] = ivpSolve (p.name, @(t, x) -x, [0 5], 1, 'Events', @(t, x) deal (x - 0.5, 1, 0), opts{:});
    tally = check (tally, abs (te - log (2)) < 1e-8 && t(end) == te && x(end) == xe && isequal (ie, 1), ...
                   '%s: terminal event at %.15g, not log 2, or not the last output', p.name, te);
    [~, ~, te, ~, ie] = ivpSolve (p.name, @(t, x) [x(2); -x(1)], [0 10], [0; 1], ...
                                  'Events', @(t, x) deal (x(1), 0, -1), opts{:});
    tally = check (tally, numel (te) == 2 && max (abs (te(:) - [pi; 3 * pi])) < 1e-8 && isequal (ie(:), [1; 1]), ...
                   '%s: falling crossings of sin t at %s, not pi and 3 pi', p.name, mat2str (te(:).', 12));
  end

  % sol and ivpEval give what [t, X] gives at the same times (round-off:
  % the same steps and the same extension), and its derivative f there.
  f = @(t, x) [x(2); (1 - x(1)^2) * x(2) - x(1)];
  for p = pairs
    times = linspace (0, 8, 37);
    [t, X] = ivpSolve (p.name, f, times, [2; 0], 'RelTol', 1e-6, 'AbsTol', 1e-9);
    sol = ivpSolve (p.name, f, [0 8], [2; 0], 'RelTol', 1e-6, 'AbsTol', 1e-9);
    [x, xp] = ivpEval (sol, times);
    tally = check (tally, max (max (abs (x.' - X))) <= 10 * eps * max (abs (X(:))), ...
                   '%s: ivpEval differs from [t, X] by %g', p.name, max (max (abs (x.' - X))));
    slopes = cell2mat (arrayfun (@(k) f (times(k), x(:, k)), 1:numel (times), 'UniformOutput', false));
    tally = check (tally, max (max (abs (xp - slopes))) < 1e-4, '%s: ivpEval''s derivative is %g off f', ...
                   p.name, max (max (abs (xp - slopes))));
    [t, X] = ivpSolve (p.name, f, [0 8], [2; 0], 'RelTol', 1e-6, 'AbsTol', 1e-9);
    tally = check (tally, max (max (abs (ivpEval (sol, t.').' - X))) <= 10 * eps * max (abs (X(:))), ...
                   '%s: ivpEval at the refined outputs differs from them', p.name);
    tally = check (tally, isequal (ivpEval (sol, sol.x), sol.y), '%s: ivpEval not exact at the steps', p.name);
    tally = check (tally, strcmp (sol.solver, p.name) && strcmp (sol.stats.command, p.name), ...
                   '%s: sol names the method %s', p.name, sol.solver);
  end

  % Defaults and options: RelTol 1e-7 and AbsTol RelTol max|x0| / 100 with
  % Refine 1 when no tolerance is given, Refine 4 when one is, AbsTol a
  % component, NonNegative, MaxSteps, Stats.
  for p = pairs
    % Van der Pol (mu = 1) from [2; 0], against the same tolerances given:
    % the same steps but for the last bits of AbsTol / RelTol, which the
    % first steps' error estimates (near rounding) magnify to about 1e-7 of
    % a step in the 32-bit build, and then to a step more or less (the ends
    % within tolerances of each other); against RelTol 1e-6 and 1e-8, other
    % steps.
    vdp = @(t, x) [x(2); (1 - x(1)^2) * x(2) - x(1)];
    [t1, x1, ~, ~, ~, s1] = ivpSolve (p.name, vdp, [0 3], [2; 0]);
    [t2, x2, ~, ~, ~, s2] = ivpSolve (p.name, vdp, [0 3], [2; 0], 'RelTol', 1e-7, 'AbsTol', 2e-9, 'Refine', 1);
    [~, ~, ~, ~, ~, looser] = ivpSolve (p.name, vdp, [0 3], [2; 0], 'RelTol', 1e-6, 'AbsTol', 2e-8, 'Refine', 1);
    [~, ~, ~, ~, ~, tighter] = ivpSolve (p.name, vdp, [0 3], [2; 0], 'RelTol', 1e-8, 'AbsTol', 2e-10, 'Refine', 1);
    same = abs (s1.steps - s2.steps) <= 1 && max (abs (x1(end, :) - x2(end, :))) <= 1e-6 * max (abs (x1(:)));
    tally = check (tally, same && looser.steps < s1.steps && tighter.steps > s1.steps, ...
                   '%s: the defaults are not RelTol 1e-7, AbsTol 1e-7 max|x0| / 100 (%d steps; given: %d; 1e-6: %d, 1e-8: %d)', ...
                   p.name, s1.steps, s2.steps, looser.steps, tighter.steps);
    tally = check (tally, numel (t1) == s1.steps + 1, '%s: %d outputs for %d steps, not Refine 1', p.name, ...
                   numel (t1), s1.steps);
    [t1, ~, ~, ~, ~, s1] = ivpSolve (p.name, @(t, x) -x, [0 3], 1, 'RelTol', 1e-3);
    tally = check (tally, rem (numel (t1) - 1, 4) == 0 && numel (t1) == 4 * s1.steps + 1, ...
                   '%s: with RelTol given, %d outputs for %d steps, not Refine 4', p.name, numel (t1), s1.steps);
    % A component of 1e-8 measured against its own AbsTol.
    decay = @(t, x) [-x(1); -2 * x(2)];
    [t, X] = ivpSolve (p.name, decay, [0 2], [1; 1e-8], 'RelTol', 1e-8, 'AbsTol', [1e-10; 1e-18]);
    rel = max (abs (X(:, 2) ./ (1e-8 * exp (-2 * t)) - 1));
    tally = check (tally, rel < 1e-6, '%s: AbsTol per component: relative error %g in the small component', ...
                   p.name, rel);
    % x' = -1 from 1, kept at 0 from t = 1 on, at the steps and between them.
    [t, X] = ivpSolve (p.name, @(t, x) -1 + 0 * x, [0 2], 1, 'NonNegative', 1, 'MaxStep', 0.3);
    tally = check (tally, all (X >= 0) && max (abs (X - max (0, 1 - t))) < 1e-12, ...
                   '%s: NonNegative gave %s', p.name, mat2str (X.', 4));
    warning ('off', 'ivp:solve:failed', 'local');
    [t, ~, ~, ~, ~, s] = ivpSolve (p.name, @(t, x) [x(2); -x(1)], [0 100], [0; 1], 'MaxSteps', 5);
    tally = check (tally, s.failed && s.steps == 5 && ! isempty (strfind (s.message, [p.name ' took 5 steps'])), ...
                   '%s: MaxSteps 5 gave %d steps: %s', p.name, s.steps, s.message);
    text = evalc ('[t_stats, x_stats] = ivpSolve (p.name, @(t, x) -x, [0 1], 1, ''Stats'', true);');
    tally = check (tally, ! isempty (strfind (text, ['ivpSolve with ' p.name ':'])), '%s: Stats printed %s', ...
                   p.name, text);
  end

  % OutputFcn and OutputSel: given every output after t0 as [t, X] has
  % it, the selected component only, 'init' (with t0) first and 'done' last.
  for p = pairs
    seen = output_log ('reset');
    [t, X] = ivpSolve (p.name, @(t, x) [x(2); -x(1)], [0 3], [0; 1], 'OutputFcn', @output_log, 'OutputSel', 2);
    seen = output_log ('get');
    tally = check (tally, isequal (seen.flags([1 end]), {'init', 'done'}) && isequal (seen.t(:), t(2:end)) && ...
                   isequal (seen.x(:), X(2:end, 2)), '%s: OutputFcn was not given the outputs', p.name);
  end

  % The pairs' calls against ivpRK's at the same tight tolerance.
  [~, ~, ~, ~, ~, a] = ivpSolve ('DOP853', kepler, span, x0, 'RelTol', 1e-10, 'AbsTol', 1e-10, 'Refine', 1);
  [~, ~, ~, ~, ~, b] = ivpSolve ('Tsit5', kepler, span, x0, 'RelTol', 1e-10, 'AbsTol', 1e-10, 'Refine', 1);
  tally = check (tally, a.evaluations.F < b.evaluations.F, 'DOP853 made %d calls at 1e-10, Tsit5 %d', ...
                 a.evaluations.F, b.evaluations.F);
  % Vern9 at 1e-12 against DOP853 at 1e-13: more accurate with fewer calls
  % (measured: 946 calls and 1.0e-13 at the end, against 1262 and 1.9e-12).
  [~, X9, ~, ~, ~, a] = ivpSolve ('Vern9', kepler, span, x0, 'RelTol', 1e-12, 'AbsTol', 1e-12, 'Refine', 1);
  [~, X8, ~, ~, ~, b] = ivpSolve ('DOP853', kepler, span, x0, 'RelTol', 1e-13, 'AbsTol', 1e-13, 'Refine', 1);
  e9 = max (abs (X9(end, :)' - x0));
  e8 = max (abs (X8(end, :)' - x0));
  tally = check (tally, a.evaluations.F < b.evaluations.F && e9 < e8, ...
                 'Vern9 at 1e-12: %d calls, error %g; DOP853 at 1e-13: %d calls, error %g', ...
                 a.evaluations.F, e9, b.evaluations.F, e8);

  % Refusals, in ivpSolve's and ivpEval's words.
  names = 'ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU, Tsit5, DOP853, Vern9, ';
  tally = expect_error (tally, 'an unknown method', ...
                        ['ivpSolve: command (argument 1) ''Tsit4'' is not one of ' names 'as a name or a handle; ' ...
                         'did you mean Tsit5?'], ...
                        2, 'ivpSolve', {'Tsit4', @(t, x) -x, [0 1], 1});
  tally = expect_error (tally, 'a Jacobian for a pair', 'ivpSolve: Jacobian (argument 6): Tsit5 takes no Jacobian.', ...
                        2, 'ivpSolve', {'Tsit5', @(t, x) -x, [0 1], 1, 'Jacobian', -1});
  tally = expect_error (tally, 'f of the wrong size', ...
                        ['ivpSolve: fun (F, @(t, x) [x; x]) must return a column of 1 value, one for each component of x0; ' ...
                         'at t = 0 it returned a 2-by-1 double array.'], ...
                        2, 'ivpSolve', {'DOP853', @(t, x) [x; x], [0 1], 1});
  sol = ivpSolve ('DOP853', @(t, x) -x, [0 1], 1, 'RelTol', 1e-8);
  bad = sol;
  bad.idata.steps = bad.idata.steps(1:end-1, :);
  tally = refused_eval (tally, 'steps of the wrong size', bad, 'sol.idata.steps is not a finite');
  bad = sol;
  bad.idata.request.command = 'ivpRK';
  tally = refused_eval (tally, 'a command in place of the method', bad, 'is not one of Tsit5, DOP853, Vern9');
  bad = sol;
  bad.idata.request.scale = -1;
  tally = refused_eval (tally, 'a negative scale', bad, 'sol.idata.request.scale is not 1 positive values');
  report ('pairs', tally);
end

function tally = refused_eval (tally, what, sol, expected)
  try
    ivpEval (sol, 0.5);
    got = '(no error)';
    id = '';
  catch err
    got = err.message;
    id = err.identifier;
  end
  tally = check (tally, strcmp (id, 'ivp:eval:input') && ! isempty (strfind (got, expected)), ...
                 'ivpEval, %s: %s (%s)', what, got, id);
end

function out = output_log (t, x, flag)
  % An output function that keeps what it is given (output_log ('get')).
  persistent log
  if (ischar (t))
    if (strcmp (t, 'reset'))
      log = struct ('t', [], 'x', [], 'flags', {{}});
    end
    out = log;
    return;
  end
  if (strcmp (flag, ''))
    log.t = [log.t, t(:).'];
    log.x = [log.x, x];
  else
    log.flags{end+1} = flag;
  end
  out = false;
end

function X = kepler_states (t, e)
  % The Kepler orbit of eccentricity e from its pericentre, period 2 pi:
  % positions and velocities at times t (a column each), from Kepler's
  % equation solved by Newton's method to round-off.
  t = t(:).';
  E = t + e * sin (t);
  for k = 1:50
    E = E - (E - e * sin (E) - t) ./ (1 - e * cos (E));
  end
  b = sqrt (1 - e^2);
  r = 1 - e * cos (E);
  X = [cos(E) - e; b * sin(E); -sin(E) ./ r; b * cos(E) ./ r];
end

% SPDX-License-Identifier: BSD-3-Clause
