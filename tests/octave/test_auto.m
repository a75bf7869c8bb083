function test_auto (built)
  % ivpSolve's automatic call, ode45's own signature: ivpSolve (f, tspan,
  % x0, ...) and ivpSolve ('auto', f, ...) choose the method and switch
  % between the tolerance's explicit pair and the Rosenbrock engine during
  % the run. Every calling form and output form giving the same run; the
  % choice at the start; problems that change character switching (both
  % ways on Van der Pol mu = 1000, with a bounded count) and staying
  % accurate against a tight reference; events at their exact times and an
  % output function that sees one run across the switches; ivpEval on the
  % mixed solution the same as [t, X] and its derivative f; NonNegative; a
  % run that cannot go on naming the method, where it stopped and its step;
  % Stats printing the switches; the refusals of what is not a call. BUILT
  % is the commands built, of which these need none.
  tally = check ();
  rotation = @(t, x) [x(2); -x(1)];
  mu = 1000;
  vdp = @(t, x) [x(2); mu * (1 - x(1)^2) * x(2) - x(1)];
  stiffening = @(t, x) [-(1 + 1e4 * (1 + tanh (4 * (t - 5))) / 2) * (x(1) - cos(t)) - sin(t); -x(1)];
  % Arenstorf's orbit, which starts by the moon: J has real eigenvalues
  % +-315 there, large and decaying one way, growing the other.
  m1 = 0.012277471;
  m2 = 1 - m1;
  arenstorf = @(t, x) [x(3); x(4);
                       x(1) + 2 * x(4) - m2 * (x(1) + m1) / ((x(1) + m1)^2 + x(2)^2)^1.5 - m1 * (x(1) - m2) / ((x(1) - m2)^2 + x(2)^2)^1.5;
                       x(2) - 2 * x(3) - m2 * x(2) / ((x(1) + m1)^2 + x(2)^2)^1.5 - m1 * x(2) / ((x(1) - m2)^2 + x(2)^2)^1.5];

  % The calling forms: a handle, 'auto' first, a function's name, options
  % as a struct or as pairs: one run, the same results bit for bit.
  opts = odeset ('RelTol', 1e-6, 'AbsTol', 1e-8);
  forms = {
    'handle, struct', {rotation, [0 10], [1; 0], opts}
    'handle, pairs', {rotation, [0 10], [1; 0], 'RelTol', 1e-6, 'AbsTol', 1e-8}
    '''auto'', struct', {'auto', rotation, [0 10], [1; 0], opts}
    '''auto'', pairs', {'auto', rotation, [0 10], [1; 0], 'RelTol', 1e-6, 'AbsTol', 1e-8}
  };
  [t0, X0] = ivpSolve (forms{1, 2}{:});
  for i = 1:rows (forms)
    [t, X] = ivpSolve (forms{i, 2}{:});
    tally = check (tally, isequal (t, t0) && isequal (X, X0), 'calling form %s: another result', forms{i, 1});
  end
  [t, X] = ivpSolve (@robertson_t, [0 1], [1; 0; 0]);
  [t2, X2] = ivpSolve ('robertson_t', [0 1], [1; 0; 0]);
  tally = check (tally, isequal (t, t2) && isequal (X, X2), 'a function''s name and its handle: other results');
  [t, X] = ivpSolve (rotation, [0 10], [1; 0]);
  err = max (max (abs (X - [cos(t), -sin(t)])));
  tally = check (tally, numel (t) > 4 && err < 1e-2, 'ode45''s defaults (RelTol 1e-3): error %g', err);

  % The output forms of one run: [t, X] as the first two of five, the
  % events' outputs, sol, and ivpEval at the points of [t, X] (Refine 4)
  % the same to round-off, across the switches of Van der Pol mu = 1000.
  ev = @(t, x) deal (x(1), 0, 0);
  o = odeset ('RelTol', 1e-6, 'AbsTol', 1e-6, 'Events', ev);
  [t, X] = ivpSolve (vdp, [0 3000], [2; 0], o);
  [t5, X5, te, xe, ie] = ivpSolve (vdp, [0 3000], [2; 0], o);
  sol = ivpSolve (vdp, [0 3000], [2; 0], o);
  tally = check (tally, isequal (t, t5) && isequal (X, X5), '[t, X] and [t, X, te, xe, ie]: other t, X');
  tally = check (tally, isequal (te, sol.xe(:)) && isequal (xe, sol.ye.') && isequal (ie, sol.ie(:)), ...
                 'the events of [t, X, te, xe, ie] and of sol differ');
  tally = check (tally, strcmp (sol.solver, 'auto') && sol.stats.switch_count >= 2, ...
                 'sol: solver %s, %d switches', sol.solver, sol.stats.switch_count);
  [x, xp] = ivpEval (sol, t.');
  err = max (max (abs (x - X.') ./ max (1, abs (X.'))));
  tally = check (tally, err < 1e-12, 'ivpEval at the points of [t, X] across the switches: off by %g', err);
  slope = cell2mat (arrayfun (@(k) vdp (t(k), x(:, k)), 1:numel (t), 'UniformOutput', false));
  err = max (abs (xp(1, :) - slope(1, :))) / max (abs (slope(1, :)));
  tally = check (tally, err < 1e-3, 'ivpEval''s derivative against f: %g of its size', err);
  % Events: x1 = 0 in each jump (two a period), the state there zero.
  tally = check (tally, numel (te) >= 3 && max (abs (xe(:, 1))) < 1e-8, ...
                 'Van der Pol''s crossings: %d found, x1 there up to %g', numel (te), max (abs (xe(:, 1))));

  % Refine when none is given: 1 at the default tolerance; with a
  % tolerance given, each method's own, 4 points a step of the pair (its
  % extension), 1 a step of the stiff method; one given, for all.
  [t, ~, ~, ~, ~, stats] = ivpSolve (vdp, [0 3000], [2; 0]);
  tally = check (tally, numel (t) - 1 == stats.steps, 'the default Refine: %d outputs after t0 for %d steps', ...
                 numel (t) - 1, stats.steps);
  [t, ~, ~, ~, ~, stats] = ivpSolve (vdp, [0 3000], [2; 0], 'RelTol', 1e-5);
  steps = stats.method_steps;
  tally = check (tally, numel (t) - 1 == 4 * steps.nonstiff + steps.stiff && steps.nonstiff > 0, ...
                 'Refine with RelTol given: %d outputs after t0 for %d pair and %d stiff steps', numel (t) - 1, ...
                 steps.nonstiff, steps.stiff);
  [t, ~, ~, ~, ~, stats] = ivpSolve (vdp, [0 3000], [2; 0], 'Refine', 2);
  tally = check (tally, numel (t) - 1 == 2 * stats.steps, 'Refine 2: %d outputs after t0 for %d steps', ...
                 numel (t) - 1, stats.steps);

  % ivpEval checks the automatic call's parts of a solution as it checks
  % any other: each broken part refused, named.
  good = ivpSolve (vdp, [0 3000], [2; 0]);
  broken = {
    'methods', @(a) setfield (a, 'methods', a.methods(2:end)), 'sol.idata.auto.methods does not hold'
    'a method 2', @(a) setfield (a, 'methods', 2 * a.methods), 'sol.idata.auto.methods does not hold'
    'steps', @(a) setfield (a, 'steps', a.steps(2:end, :)), 'sol.idata.auto.steps is not a finite'
    'pair', @(a) setfield (a, 'pair', 'RK4'), 'sol.idata.auto.pair is not one of'
    'no pair', @(a) rmfield (a, 'pair'), 'sol.idata.auto has no field pair'
  };
  for i = 1:rows (broken)
    bad = good;
    bad.idata.auto = broken{i, 2} (bad.idata.auto);
    message = '';
    try
      ivpEval (bad, 100);
    catch err
      message = err.message;
    end
    tally = check (tally, ~isempty (strfind (message, broken{i, 3})), 'ivpEval of a sol with a broken %s: %s', ...
                   broken{i, 1}, message);
  end

  % The choice at the start: the pair for the tolerance where the problem
  % is not stiff (also where J's dominant decay comes with a growth as fast:
  % Arenstorf's orbit), the Rosenbrock engine where it is (Robertson is at
  % rest at t0: its stiffness shows a first step later), on the sparse path
  % for a large problem with a JPattern.
  m = 100;
  pattern = spdiags (ones (2 * m, 5), -2:2, 2 * m, 2 * m);
  starts = {
    'rotation, RelTol 1e-3', {rotation, [0 10], [1; 0], 'RelTol', 1e-3}, 'Tsit5', 'dense'
    'rotation, RelTol 1e-9', {rotation, [0 10], [1; 0], 'RelTol', 1e-9}, 'DOP853', 'dense'
    'Arenstorf, RelTol 1e-3', {arenstorf, [0 17.0652165601579625588917206249], [0.994; 0; 0; -2.00158510637908252240537862224], 'RelTol', 1e-3, 'AbsTol', 1e-3}, 'Tsit5', 'dense'
    'Van der Pol mu = 1000', {vdp, [0 3000], [2; 0]}, 'ivpStiff', 'dense'
    'Robertson', {@robertson_t, [0 40], [1; 0; 0], 'RelTol', 1e-4, 'AbsTol', 1e-8}, 'ivpStiff', 'dense'
    'Brusselator N = 200, JPattern', {@brusselator_rhs, [0 10], repmat([1; 3], m, 1), 'JPattern', pattern, 'RelTol', 1e-3}, ...
    'ivpStiff', 'sparse'
  };
  for i = 1:rows (starts)
    [~, ~, ~, ~, ~, stats] = ivpSolve (starts{i, 2}{:});
    solver = 'dense';
    if isfield (stats, 'linear_solver')
      solver = stats.linear_solver;
    end
    tally = check (tally, strcmp (stats.start.method, starts{i, 3}) && strcmp (solver, starts{i, 4}) && ...
                   ~isempty (stats.start.reason), '%s: started with %s (%s), W %s, not %s, %s', starts{i, 1}, ...
                   stats.start.method, stats.start.reason, solver, starts{i, 3}, starts{i, 4});
  end

  % Problems that change character: the switches (their directions and
  % count), every switch with its reason, and the error at the end against
  % a tight reference within 100 tolerances of the solution's size.
  changing = {
    'Van der Pol mu = 1000', vdp, [0 3000], [2; 0], 1e-6, [4 12], true
    'stiffening at t = 5', stiffening, [0 10], [1; 0], 1e-6, [1 1], false
  };
  for i = 1:rows (changing)
    [name, f, span, x0, tol, counts, back] = changing{i, :};
    [~, X, ~, ~, ~, stats] = ivpSolve (f, span, x0, 'RelTol', tol, 'AbsTol', tol);
    [~, R] = ivpSolve ('ivpStiff', f, span, x0, 'RelTol', 1e-11, 'AbsTol', 1e-11);
    err = max (abs (X(end, :) - R(end, :))) / max (abs (R(:)));
    s = stats.switches;
    to_stiff = sum (strcmp ({s.to}, 'ivpStiff'));
    to_pair = sum (strcmp ({s.to}, stats.pair));
    tally = check (tally, stats.switch_count >= counts(1) && stats.switch_count <= counts(2), ...
                   '%s: %d switches, not %d to %d', name, stats.switch_count, counts(1), counts(2));
    tally = check (tally, to_stiff >= 1 && (to_pair >= 1) == back, '%s: %d switches to the stiff method, %d back', ...
                   name, to_stiff, to_pair);
    tally = check (tally, all (cellfun (@numel, {s.reason}) > 20) && all (diff ([s.t]) > 0), ...
                   '%s: switches without reasons, or out of order', name);
    tally = check (tally, err < 100 * tol, '%s: error at the end %g, over 100 RelTol', name, err);
    tally = check (tally, stats.method_steps.nonstiff > 0 && stats.method_steps.stiff > 0 && ...
                   abs (stats.method_span.nonstiff + stats.method_span.stiff - diff (span)) < 1e-9 * diff (span), ...
                   '%s: the methods'' steps and spans do not make up the run', name);
  end

  % A problem that stops being stiff (diffusion decaying as exp(-t), N = 80,
  % with JPattern): the stiff start hands over to the pair once, where h
  % rho(J) of the stiff steps, from the Jacobian each step used, comes
  % inside the pair's region: the same run with W dense, banded or sparse.
  e = ones (80, 1);
  A = spdiags ([e, -2 * e, e], -1:1, 80, 80);
  decaying = @(t, x) 1e3 * exp (-t) * (A * x) + [cos(t); zeros(79, 1)];
  runs = {};
  for solver = {'dense', 'banded', 'sparse'}
    [~, X, ~, ~, ~, stats] = ivpSolve (decaying, [0 30], e, 'JPattern', A ~= 0, 'LinearSolver', solver{1}, ...
                                       'RelTol', 1e-5, 'AbsTol', 1e-8);
    runs(end+1, :) = {solver{1}, stats, X(end, :)};
  end
  for i = 1:rows (runs)
    stats = runs{i, 2};
    tally = check (tally, strcmp (stats.start.method, 'ivpStiff') && stats.switch_count == 1 && ...
                   strcmp (stats.switches(1).to, 'Tsit5') && stats.steps == runs{1, 2}.steps && ...
                   abs (stats.switches(1).t - runs{1, 2}.switches(1).t) < 1e-3 && ...
                   max (abs (runs{i, 3} - runs{1, 3})) < 1e-6, ...
                   'decaying diffusion, W %s: %d switches, %d steps (dense: %d)', runs{i, 1}, stats.switch_count, ...
                   stats.steps, runs{1, 2}.steps);
  end

  % No chatter: a problem that is not stiff anywhere never switches, over a
  % long span, at loose and tight tolerances.
  for tol = [1e-3 1e-9]
    [~, ~, ~, ~, ~, stats] = ivpSolve (@(t, x) [x(2); (1 - x(1)^2) * x(2) - x(1)], [0 200], [2; 0], ...
                                       'RelTol', tol, 'AbsTol', tol);
    tally = check (tally, stats.switch_count == 0, 'Van der Pol mu = 1, RelTol %g: %d switches', tol, ...
                   stats.switch_count);
  end

  % Events at exact times and an output function across the switches: a
  % time event t = 807.1 (inside a switch's neighbourhood) found exactly;
  % the output function given 'init' once, 'done' once and every output
  % time once, in order, as one run.
  calls = struct ('t', [], 'init', 0, 'done', 0);
  function stop = record (t, x, flag)
    switch flag
      case 'init'
        calls.init = calls.init + 1;
      case 'done'
        calls.done = calls.done + 1;
      otherwise
        calls.t = [calls.t, t(:).'];
    end
    stop = false;
  end
  timed = @(t, x) deal ([t - 807.1; t - 2000.25], [0; 0], [0; 0]);
  [t, ~, te, ~, ie, stats] = ivpSolve (vdp, [0 3000], [2; 0], 'Events', timed, 'OutputFcn', @record);
  tally = check (tally, isequal (te(:).', [807.1, 2000.25]) && isequal (ie(:).', [1 2]), ...
                 'time events across the switches: te %s, ie %s', mat2str (te.', 17), mat2str (ie.'));
  tally = check (tally, calls.init == 1 && calls.done == 1 && isequal (calls.t, t(2:end).') && ...
                 stats.switch_count >= 2, 'the output function: %d init, %d done, %d of %d times, %d switches', ...
                 calls.init, calls.done, numel (calls.t), numel (t) - 1, stats.switch_count);

  % NonNegative, on the pair and on the stiff method: no output below 0.
  held = {
    'x'' = -1 from 1 (the pair)', @(t, x) -1 + 0 * x, [0 2], 1, 1
    'Robertson (the stiff method)', @robertson_t, [0 1e3], [1; 0; 0], 1:3
  };
  for i = 1:rows (held)
    [name, f, span, x0, which] = held{i, :};
    sol = ivpSolve (f, span, x0, 'NonNegative', which, 'RelTol', 1e-4, 'AbsTol', 1e-10);
    [~, X] = ivpSolve (f, span, x0, 'NonNegative', which, 'RelTol', 1e-4, 'AbsTol', 1e-10);
    low = min ([X(:); reshape(ivpEval (sol, linspace (span(1), span(2), 1001)), [], 1)]);
    tally = check (tally, low >= 0, 'NonNegative, %s: a value %g below 0', name, low);
  end

  % A run that cannot go on: the method in use, where it stopped and its
  % step, said in the failure (the other method tried there too).
  warning ('off', 'ivp:solve:failed', 'local');
  [~, ~, ~, ~, ~, stats] = ivpSolve (@(t, x) x.^2, [0 2], 1);
  tally = check (tally, stats.failed && ~isempty (strfind (stats.message, 'the automatic call (')) && ...
                 abs (stats.t_reached - 1) < 1e-3 && ~isempty (regexp (stats.message, 'last accepted step was', 'once')), ...
                 'x'' = x^2 to its singularity: %s', stats.message);
  tally = check (tally, stats.switch_count >= 1 && ~isempty (strfind (stats.switches(end).reason, 'failed at t =')), ...
                 'x'' = x^2: the failing method not handed over');

  % Stats 'on' prints the start and every switch with its reason.
  text = evalc ('[~, ~] = ivpSolve (vdp, [0 3000], [2; 0], ''Stats'', ''on'');');
  tally = check (tally, ~isempty (strfind (text, 'started with ivpStiff')) && ...
                 numel (strfind (text, ' to ivpStiff: ')) >= 2 && numel (regexp (text, ' to (Tsit5|DOP853|Vern9): ')) >= 2, ...
                 'Stats on: the start and the switches not printed: %s', text);

  % What is not a call of either form is refused in ivpSolve's words.
  anon = @(t, x) -x;
  wrong = {
    {'no_such_function_here', [0 1], 1}, 'ivpSolve: f (argument 1) is ''no_such_function_here'', which names no function that can be found, nor a command (did you mean'
    {{anon}, [0 1], 1}, 'ivpSolve: f (argument 1) must be a function handle or a function name, as for ode45'
    {'ivpRk', anon, [0 1], 1}, 'ivpSolve: command (argument 1) ''ivpRk'' is not one of'
    {anon, [0 1], 1, 'RelTo', 1e-3}, 'ivpSolve: option ''RelTo'' (argument 4) is not known; did you mean RelTol?'
    {@(t) 1, [0 1], 1}, 'ivpSolve: f (F) takes 1 inputs, but ivpSolve calls F with (t, x).'
    {anon, [0 1 1], 1}, 'ivpSolve: tspan (argument 2) must be strictly increasing or strictly decreasing.'
    {anon, [0 1], [1 NaN]}, 'ivpSolve: x0 (argument 3) must be finite; x0(2) is NaN.'
  };
  for i = 1:rows (wrong)
    message = '';
    try
      ivpSolve (wrong{i, 1}{:});
    catch err
      message = err.message;
    end
    tally = check (tally, strncmp (message, wrong{i, 2}, numel (wrong{i, 2})), 'refusal %d: %s', i, message);
  end

  report ('auto', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
