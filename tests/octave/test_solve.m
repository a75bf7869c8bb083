function test_solve (built)
  % ivpSolve, the front end over the compiled driver: each command with
  % anonymous functions against known solutions (at the steps and between
  % them), ode45's outputs and solution structure, events, the output
  % function, ode45's options, finite differences, failures that keep what
  % was computed, the messages that name what is at fault, nested calls,
  % errors inside user functions, and the counts of stats.
  tally = check ();
  all_six = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo', 'ivpExpoA', 'ivpExpoU'};
  if (! all (ismember (all_six, built)))
    printf ('solve: needs all six commands; skipped\n');
    return;
  end
  tol = 1e-8;

  % Accuracy at output times inside the steps, every command, parameters
  % captured by anonymous functions: the error in tolerance units (the error
  % builds up over the steps; 100 units leaves room for that, a wrong value
  % between steps is off by orders of magnitude more: a cubic over one of
  % ivpExpo's steps here is 1e10 units off).
  for c = known_solutions ()
    [t, X, te, xe, ie, stats] = ivpSolve (c.command, c.fun, c.tspan, c.x0, 'Eps', tol);
    shaped = isequal (t, c.tspan(:)) && isequal (size (X), [numel(c.tspan), numel(c.x0)]);
    tally = check (tally, shaped, '%s: t or X has the wrong shape', c.name);
    if (! shaped)
      continue;
    end
    units = grid_error (X, c.exact, t) / tol;
    tally = check (tally, units < 100, '%s: error on the grid %.3g tolerance units', c.name, units);
    tally = check (tally, ! (stats.failed || stats.steps < 1 || ! isempty (te) || ! isempty (xe) || ! isempty (ie)), ...
                          '%s: stats or events wrong: failed %d, %d steps', c.name, stats.failed, stats.steps);
    % One output: the solution, exact at the steps, and as accurate between
    % them as the run's outputs.
    sol = ivpSolve (c.command, c.fun, c.tspan([1 end]), c.x0, 'Eps', tol);
    inside = linspace (c.tspan(1), c.tspan(end), 37);
    evaluated = ivpEval (sol, inside).';
    tally = check (tally, isequal (ivpEval (sol, sol.x), sol.y) && ...
                          grid_error (evaluated, c.exact, inside(:)) / tol < 100 && strcmp (sol.solver, c.command), ...
                          '%s: ivpEval off by %.3g tolerance units', c.name, ...
                          grid_error (evaluated, c.exact, inside(:)) / tol);
  end

  % With tspan = [t0 tf] the outputs are the steps, refined by Refine (by
  % default 1: the steps alone), and under the commands' own measure (Eps) a
  % grid of 10,000 times costs no evaluation more than [t0 tf]: the values
  % come from the interpolant.
  lorenz = @lorenz_rhs;
  [t, X, ~, ~, ~, steps_only] = ivpSolve ('ivpRK', lorenz, [0 10], [1; 1; 1], 'Eps', 1e-8, 'Refine', 4);
  [t2, X2, ~, ~, ~, plain] = ivpSolve ('ivpRK', lorenz, [0 10], [1; 1; 1], 'Eps', 1e-8);
  [~, ~, ~, ~, ~, dense] = ivpSolve ('ivpRK', lorenz, linspace (0, 10, 10000), [1; 1; 1], 'Eps', 1e-8);
  tally = check (tally, numel (t) == 4 * steps_only.steps + 1 && numel (t2) == plain.steps + 1 && ...
                        isequal (X(1:4:end, :), X2), ...
                        '[t0 tf]: %d rows for %d steps refined by 4', numel (t), steps_only.steps);
  tally = check (tally, dense.evaluations.F == plain.evaluations.F, ...
                        '10,000 output times: %d evaluations, [t0 tf] %d', dense.evaluations.F, plain.evaluations.F);
  tally = check (tally, all (diff (t) > 0) && t(end) == 10, 'the steps are not increasing or do not end at tf');

  % Finite differences: J and df/dt left out, N + 1 calls of F a Jacobian
  % (N columns and the check against a jump), one a df/dt, f at the step's
  % start from what is known; Vectorized makes a Jacobian one call; the same
  % accuracy.
  cases = known_solutions ();
  decay = cases(2);
  [f, J, ft] = decay.fun{:};
  rotation = stiff_rotation ();
  n_rot = numel (rotation.x0);
  omitted = {
    'ivpStiff, J and FT left out', 'ivpStiff', {f}, decay, {}, @(s) s.steps * (1 + 1 + 1)
    'ivpStiff, J and FT []', 'ivpStiff', {f, [], []}, decay, {}, @(s) s.steps * 3
    'ivpStiff, FT left out', 'ivpStiff', {f, J}, decay, {}, @(s) s.steps
    'ivpStiff, J []', 'ivpStiff', {f, [], ft}, decay, {}, @(s) s.steps * 2
    'ivpStiffA, J left out', 'ivpStiffA', {rotation.f_x}, rotation, {}, @(s) s.steps * (n_rot + 1)
    'ivpExpo, J left out', 'ivpExpo', rotation.f_tx, rotation, {}, @(s) s.steps * (n_rot + 1)
    'ivpStiffA, Vectorized', 'ivpStiffA', {rotation.f_x}, rotation, {'Vectorized', 'on'}, @(s) s.steps
  };
  for i = 1:rows (omitted)
    [what, command, fun, c, extra, expected_fd] = omitted{i, :};
    [~, ~, ~, ~, ~, stats] = ivpSolve (command, fun, c.tspan([1 end]), c.x0, 'Eps', tol, extra{:});
    [t, X] = ivpSolve (command, fun, c.tspan, c.x0, 'Eps', tol, extra{:});
    units = grid_error (X, c.exact, t) / tol;
    tally = check (tally, units < 100, '%s: error on the grid %.3g tolerance units', what, units);
    tally = check (tally, stats.fd_evaluations == expected_fd (stats), ...
                          '%s: %d calls for finite differences in %d steps, expected %d', what, stats.fd_evaluations, ...
                          stats.steps, expected_fd (stats));
  end
  % JPattern: a band of width 3 (N = 100) in 3 calls a Jacobian, and the check.
  n = 100;
  T = diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1);
  band = @(t, x) 10 * T * x - x.^3;
  [~, X1, ~, ~, ~, full_fd] = ivpSolve ('ivpStiff', band, [0 1], ones (n, 1), 'Eps', 1e-6);
  [~, X2, ~, ~, ~, grouped] = ivpSolve ('ivpStiff', band, [0 1], ones (n, 1), 'Eps', 1e-6, 'JPattern', T != 0);
  tally = check (tally, grouped.fd_evaluations == grouped.steps * (3 + 1 + 1), ...
                        'JPattern: %d calls in %d steps, not 3 + 1 a Jacobian and 1 a df/dt', grouped.fd_evaluations, ...
                        grouped.steps);
  tally = check (tally, max (abs (X1(end, :) - X2(end, :))) < 100 * 1e-6 && ...
                        full_fd.fd_evaluations == full_fd.steps * (n + 2), ...
                        'JPattern: the result moved by %g', max (abs (X1(end, :) - X2(end, :))));
  % Increments from each component's own size: Robertson to 1e11 without J
  % is as accurate as with it (an increment of 1.5e-8 moved y2 = 1e-13).
  [rob_f, rob_J] = robertson ();
  rober = [0.2083340149701255e-07, 0.8333360770334713e-13, 0.9999999791665050];
  [~, with_j] = ivpSolve ('ivpStiff', {rob_f, rob_J}, [0 1e11], [1; 0; 0]);
  [~, without] = ivpSolve ('ivpStiff', rob_f, [0 1e11], [1; 0; 0]);
  error_with = max (abs (with_j(end, :) - rober) ./ rober);
  error_without = max (abs (without(end, :) - rober) ./ rober);
  tally = check (tally, error_without <= 10 * error_with + 1e-7, ...
                        'Robertson to 1e11: relative error %.3g without J, %.3g with it', error_without, error_with);
  % Across a jump of f: the forward difference over -floor(x) near x = 2 is
  % -1/increment; the run must stay accurate (or fail), not return 0.
  [~, X] = ivpSolve ('ivpExpo', @(t, x) -floor (x), [0 1], 2.5, 'RelTol', tol);
  tally = check (tally, abs (X(end) - 1.25) < 1e-6, '-floor(x) from 2.5 to t = 1: %.10g, not 1.25', X(end));

  % Componentwise scales: x = [1e6; 1e-3] in size, two rotations at
  % different speeds. Unscaled, the measure is relative to the largest
  % component and leaves the small one uncontrolled; with Scale (or AbsTol)
  % each component is accurate relative to its own scale.
  sc = scaled_problem ();
  eps_scale = 1e-6;
  for c = sc.cases
    [t, X] = ivpSolve (c.command, c.fun, sc.tspan, sc.x0, 'Eps', eps_scale, 'Scale', sc.scale);
    units = componentwise_error (X, sc.exact, t, sc.scale) / eps_scale;
    tally = check (tally, max (units) < 100, ...
                          '%s with Scale: componentwise errors %s tolerance units', c.command, mat2str (units, 3));
    if (c.shows_fault)
      [t, X] = ivpSolve (c.command, c.fun, sc.tspan, sc.x0, 'Eps', eps_scale);
      relative = componentwise_error (X, sc.exact, t, sc.scale);
      tally = check (tally, max (relative) > 1000 * eps_scale, ...
                            '%s: the unscaled run no longer shows the fault (%s)', c.command, mat2str (relative, 3));
    end
  end

  % ode45's options are ours under other names: the same runs.
  base = {'ivpRK', @(t, x) -x, [0 1 2], 1};
  same = {
    'names in any case', {'Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3}, {'eps', 1e-6, 'HMAX', 0.5, 'p', 1e-3}
    'a struct', {'Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3}, {struct('Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3)}
    'pairs after a struct', {'Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3}, {struct('eps', 1, 'hmax', 0.5), 'P', 1e-3, 'EPS', 1e-6}
    'RelTol, InitialStep, MaxStep', {'RelTol', 1e-6, 'H', 0.1, 'Hmax', 0.3}, {odeset('RelTol', 1e-6, 'InitialStep', 0.1, 'MaxStep', 0.3)}
    'AbsTol', {'reltol', 2^-20, 'ABSTOL', 2^-30}, {odeset('RelTol', 2^-20, 'AbsTol', 2^-30)}
    'Stats off, JConstant', {'RelTol', 1e-7}, {odeset('RelTol', 1e-7, 'Stats', 'off', 'JConstant', 'on')}
  };
  for i = 1:rows (same)
    [~, expected] = ivpSolve (base{:}, same{i, 2}{:});
    [~, got] = ivpSolve (base{:}, same{i, 3}{:});
    tally = check (tally, isequal (got, expected), 'options, %s: a different result', same{i, 1});
  end
  % Jacobian as an option, and as a constant matrix.
  [~, X1] = ivpSolve ('ivpStiff', {decay.fun{1}, decay.fun{2}}, [0 1], 1);
  [~, X2] = ivpSolve ('ivpStiff', decay.fun{1}, [0 1], 1, 'Jacobian', decay.fun{2});
  [~, X3] = ivpSolve ('ivpStiff', decay.fun{1}, [0 1], 1, odeset ('Jacobian', -1e4));
  tally = check (tally, isequal (X1, X2, X3), ...
                        'the option Jacobian (a function, a matrix) gives another result than J in fun');

  % Messages of ivpSolve itself (id ivp:solve:input) and about a user
  % function's result (ivp:solve:result), each naming what is at fault.
  anon = @(t, x) -x;
  grows = @(t, x) [-x; ones(x(1) > 1)];    % a third value once x(1) is moved up
  first_column = @(x) -x(:, 1);             % not vectorized
  by_columns = @(t, x) -x * size (x, 2);    % the right size, not vectorized
  wrong_calls = {
    {{anon}, [0 1], 1}, 'ivpSolve: f (argument 1) must be a function handle or a function name, as for ode45: ivpSolve (f, tspan, x0) chooses the method; a cell of functions goes after a command, as in ivpSolve (''ivpStiff'', {f, J}, tspan, x0) (help ivpSolve).'
    {'no_such_fn', [0 1], 1, odeset('RelTol', 1e-3)}, 'ivpSolve: f (argument 1) is ''no_such_fn'', which names no function that can be found, nor a command (did you mean ivpStiff?).'
    {'ivpRungeKutta', anon, [0 1], 1}, 'ivpSolve: command (argument 1) ''ivpRungeKutta'' is not one of ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU, Tsit5, DOP853, Vern9, as a name or a handle; did you mean ivpRK?'
    {'ivpExpoUU', anon, [0 1], 1}, 'ivpSolve: command (argument 1) ''ivpExpoUU'' is not one of ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU, Tsit5, DOP853, Vern9, as a name or a handle; did you mean ivpExpoU?'
    {1, anon, [0 1], 1}, 'ivpSolve: command (argument 1) must be one of ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU, Tsit5, DOP853, Vern9, as a name or a handle.'
    {'ivpRK', anon, [0 1], 1, 'RelTo', 1e-3}, 'ivpSolve: option ''RelTo'' (argument 5) is not known; did you mean RelTol?'
    {'ivpRK', anon, [0 1], 1, 'Epss', 1}, 'ivpSolve: option ''Epss'' (argument 5) is not known; did you mean Eps?'
    {'ivpRK', anon, [0 1], 1, 'Mass', 2}, 'ivpSolve: Mass (argument 6): ivpRK takes no mass matrix; ivpStiff and ivpStiffA take M x'' = f (M constant, full or sparse; M(t) with ivpStiff).'
    {'ivpRK', anon, [0 1], 1, 'InitialSlope', 2}, 'ivpSolve: ode45''s option InitialSlope (argument 5) is not supported: ivpSolve solves x'' = f(t, x) with explicit, Rosenbrock and exponential methods (help ivpSolve lists what of ode45 it supports).'
    {'ivpRK', anon, [0 1], 1, odeset('NormControl', 'on')}, 'ivpSolve: ode45''s option NormControl (a field of the options, argument 5) is not supported: ivpSolve solves x'' = f(t, x) with explicit, Rosenbrock and exponential methods (help ivpSolve lists what of ode45 it supports).'
    {'ivpRK', anon, [0 1], 1, 'Eps', 1e-6, 'Hmin', -1}, 'ivpSolve: Hmin (argument 8) must be a finite number at least 0.'
    {'ivpRK', anon, [0 1], 1, 'Eps', 0}, 'ivpSolve: Eps (argument 6) must be a positive finite number.'
    {'ivpRK', anon, [0 1], 1, 'Eps', 1e-6, 'RelTol', 1e-3}, 'ivpSolve: RelTol (argument 7) and Eps are the same option; give one of them.'
    {'ivpRK', anon, [0 1], 1, 'AbsTol', 1e-9, 'Scale', 2}, 'ivpSolve: AbsTol is for ode45''s test, Scale and P for the commands'' own measure; give AbsTol or Scale and P, not both.'
    {'ivpRK', anon, [0 1], 1, struct('Scale', [1 2])}, 'ivpSolve: Scale (a field of the options, argument 5) must be a positive finite number or a vector of 1 of them, one per component.'
    {'ivpRK', anon, [0 1], 1, 'Stats', NaN}, 'ivpSolve: Stats (argument 6) must be true or false (or ''on'' or ''off'').'
    {'ivpRK', anon, [0 1], 1, 'Progress', NaN}, 'ivpSolve: Progress (argument 6) must be true or false (or ''on'' or ''off'').'
    {'ivpRK', anon, [0 1], 1, 'CheckJacobian', NaN}, 'ivpSolve: CheckJacobian (argument 6) must be true or false (or ''on'' or ''off'').'
    {'ivpRK', anon, [0 1], 1, 'Jacobian', anon}, 'ivpSolve: Jacobian (argument 6): ivpRK takes no Jacobian.'
    {'ivpRK', anon, [0 1], 1, 'OutputSel', 2}, 'ivpSolve: OutputSel (argument 6) must be a vector of component numbers from 1 to 1.'
    {'ivpRK', anon, [0 1], 1, 'Events', 'no_such_fn'}, 'ivpSolve: Events (argument 6) is ''no_such_fn'', which names no function that can be found.'
    {'ivpRK', anon, [0 1], 1, 'Events', @(t, x) 1}, 'ivpSolve: Events (@(t, x) 1) must return [value, isterminal, direction] when called as events(t, x); at t0 it raised: invalid number of output arguments for constant expression'
    {'ivpRK', anon, [0 1], 1, 'Eps'}, 'ivpSolve: options come in name-value pairs; argument 5 has no value.'
    {'ivpRK', anon, [0 1], 1, 3, 4}, 'ivpSolve: argument 5 must be an option name (help ivpSolve lists them).'
    {'ivpRK', anon, [0 1 1], 1}, 'ivpSolve: tspan (argument 3) must be strictly increasing or strictly decreasing.'
    {'ivpRK', anon, 0, 1}, 'ivpSolve: tspan (argument 3) must be a real vector of two or more finite times.'
    {'ivpRK', anon, [0 1], []}, 'ivpSolve: x0 (argument 4) is empty: it must be the state at tspan(1), a vector of one value or more.'
    {'ivpRK', anon, [0 1], zeros(1, 0)}, 'ivpSolve: x0 (argument 4) is empty: it must be the state at tspan(1), a vector of one value or more.'
    {'ivpRK', anon, [0 1], {1}}, 'ivpSolve: x0 (argument 4) must be a real or complex vector.'
    % Refused before the run: what no run could do, each named.
    {'ivpRK', anon, [-1e308 1e308], 1}, 'ivpSolve: tspan (argument 3) from -1e+308 to 1e+308 spans more than the largest number (its length is not finite); give a shorter span.'
    {'ivpRK', anon, [0 1], 1, 'MaxStep', -0.1}, 'ivpSolve: MaxStep (argument 6) must be a positive number, as for ode45 (Inf: no cap; the direction is tspan''s).'
    {'ivpRK', anon, [1 0], 1, 'InitialStep', -0.1}, 'ivpSolve: InitialStep (argument 6) must be a positive finite number, as for ode45 (the direction is tspan''s).'
    {'ivpRK', anon, [0 1], 1, 'Refine', Inf}, 'ivpSolve: Refine (argument 6) must be a whole number from 1 to 1000.'
    {'ivpRK', anon, [0 1], 1, 'Refine', 3e9}, 'ivpSolve: Refine (argument 6) must be a whole number from 1 to 1000.'
    {'ivpRK', anon, [0 1], 1, 'Refine', 2.5}, 'ivpSolve: Refine (argument 6) must be a whole number from 1 to 1000.'
    {'ivpRK', anon, [0 2], 1, 'MaxStep', 1e-20}, 'ivpSolve: Hmax (MaxStep) = 1e-20 cannot reach tf: the span of 2 takes at least 2e+20 steps of it, more than MaxSteps = 1000000. Give a larger Hmax or MaxSteps.'
    {'ivpRK', anon, [0 2], 1, 'Hmax', 0.1, 'MaxSteps', 10}, 'ivpSolve: Hmax (MaxStep) = 0.1 cannot reach tf: the span of 2 takes at least 20 steps of it, more than MaxSteps = 10. Give a larger Hmax or MaxSteps.'
    {'ivpRK', anon, [0 1], 1, odeset('RelTol', 1e-6), 3, 4}, 'ivpSolve: extra parameters after the options (argument 6 on) are not supported: capture them in an anonymous function, as in ivpSolve(''ivpRK'', @(t, x) f(t, x, p1, p2), tspan, x0, options).'
    {'ivpRK', anon, [0 1], 1, [], 3}, 'ivpSolve: extra parameters after the options (argument 6 on) are not supported: capture them in an anonymous function, as in ivpSolve(''ivpRK'', @(t, x) f(t, x, p1, p2), tspan, x0, options).'
    % The output function's result, refused during the run.
    {'ivpRK', anon, [0 1], 1, 'OutputFcn', @(t, x, flag) NaN}, 'ivpSolve: OutputFcn (@(t, x, flag) NaN) must return true (stop) or false (go on), a logical or numeric scalar that is not NaN, or nothing (go on); after the step to t = 0.0625 it returned NaN.'
    {'ivpRK', anon, [0 1], 1, 'OutputFcn', @(t, x, flag) [0 0], 'Refine', 1}, 'ivpSolve: OutputFcn (@(t, x, flag) [0, 0]) must return true (stop) or false (go on), a logical or numeric scalar that is not NaN, or nothing (go on); after the step to t = 0.0625 it returned a 1-by-2 double array.'
    {'ivpRK', anon, [0 1], 1, 'OutputFcn', @(t, x, flag) 'no'}, 'ivpSolve: OutputFcn (@(t, x, flag) ''no'') must return true (stop) or false (go on), a logical or numeric scalar that is not NaN, or nothing (go on); after the step to t = 0.0625 it returned a 1-by-2 char array.'
    {'ivpRK', anon, [0 1], [1; NaN]}, 'ivpSolve: x0 (argument 4) must be finite; x0(2) is NaN.'
    {'ivpRK', anon, [0 1], [Inf; 1]}, 'ivpSolve: x0 (argument 4) must be finite; x0(1) is Inf.'
    {'ivpRK', @no_such_fn, [0 1], 1}, 'ivpSolve: fun (F) is @no_such_fn, which names no function that can be found.'
    {'ivpRK', 'no_such_fn', [0 1], 1}, 'ivpSolve: fun (F, argument 2) is ''no_such_fn'', which names no function that can be found.'
    {'ivpStiffA', {@(t, x) -x}, [0 1], 1}, 'ivpSolve: fun{1} (F) takes 2 inputs, but ivpStiffA calls F with the state x alone.'
    {'ivpExpoA', {@(t) -1}, [0 1], 1}, 'ivpSolve: fun (argument 2) must be a cell array {FA, FI}, both of t alone for ivpExpoA.'
    {'ivpExpoU', {ones(2), @(t, x) x}, [0 1], 1}, 'ivpSolve: B (fun{1}) must be a real finite 1-by-1 matrix, as many rows as x0 has values (or a complex one, for complex states).'
    {'ivpStiff', {anon, 3}, [0 1], [1; 2]}, 'ivpSolve: fun{2} (FJ) must be a function handle or a function name.'
    {'ivpStiff', {anon, anon}, [0 1], 1, 'Jacobian', anon}, 'ivpSolve: the Jacobian is given twice, in fun and as the option Jacobian.'
    {'ivpRK', @(t, x) [x; 1], [0 1], [1; 2]}, 'ivpSolve: fun (F, @(t, x) [x; 1]) must return a column of 2 values, one for each component of x0; at t = 0 it returned a 3-by-1 double array.'
    {'ivpRK', @(t, x) x', [0 1], [1; 2]}, 'ivpSolve: fun (F, @(t, x) x'') must return a column of 2 values, one for each component of x0; at t = 0 it returned a 1-by-2 double array.'
    {'ivpRK', @(t, x) {x}, [0 1], [1; 2]}, 'ivpSolve: fun (F, @(t, x) {x}) must return a column of 2 values, one for each component of x0; at t = 0 it returned a 1-by-1 cell array.'
    {'ivpRK', @(t, x) [1; Inf], [0 1], [1; 2]}, 'ivpSolve: the derivative is not finite at the start, so that no step can start: at t0 = 0 and x0, component 2 of f is inf (fun (F, @(t, x) [1; Inf])).'
    {'ivpStiff', {anon, @(t, x) [1, 2]}, [0 1], 1}, 'ivpSolve: fun{2} (FJ, @(t, x) [1, 2]) must return a 1-by-1 matrix; at t = 0 it returned a 1-by-2 double array.'
    {'ivpExpoA', {@(t) -1, @(t) [1; 1]}, [0 1], 1}, 'ivpSolve: fun{2} (FI, @(t) [1; 1]) must return a column of 1 value, one for each component of x0; at t = 0 it returned a 2-by-1 double array.'
    {'ivpRK', anon, [0 1], 1, 'Events', @(t, x) deal ([x, x], 1, 0)}, 'ivpSolve: Events (@(t, x) deal ([x, x], 1, 0)) must return [value, isterminal, direction], three real vectors of 2 values (as many as at the start); at t = 0 its isterminal has 1.'
    % Wrong results met only by the differences, with Scale, or as Vectorized.
    {'ivpStiff', grows, [0 1], [1; 1]}, sprintf('ivpSolve: fun (F, %s) must return a column of 2 values, one for each component of x0; at t = 0 it returned a 3-by-1 double array.', func2str (grows))
    {'ivpStiff', grows, [0 1], [1; 1], 'Scale', [2; 3]}, sprintf('ivpSolve: fun (F, %s) must return a column of 2 values, one for each component of x0; at t = 0 it returned a 3-by-1 double array.', func2str (grows))
    {'ivpStiffA', {first_column}, [0 1], [1; 2], 'Vectorized', true}, sprintf('ivpSolve: fun{1} (F, %s) must return a 2-by-4 matrix, one column for each of the 4 states it is given (Vectorized); at t = 0 it returned a 2-by-1 double array.', func2str (first_column))
    {'ivpStiff', by_columns, [0 1], [3; 4], 'Vectorized', true}, sprintf('ivpSolve: fun (F, %s) is not vectorized as the option Vectorized says: given states as the columns of a matrix, its column for the state x differs from its value at x alone (at t = 0, component 1: -12 against -3). Leave Vectorized false, or have F work column by column.', func2str (by_columns))
  };
  for i = 1:rows (wrong_calls)
    tally = expect_error (tally, sprintf ('ivpSolve message %d', i), wrong_calls{i, 2}, 2, 'ivpSolve', wrong_calls{i, 1});
  end
  % A built-in by handle or by name; a logical result taken as numbers,
  % with Scale or without.
  [~, by_handle] = ivpSolve ('ivpRK', @plus, [0 1], 1);
  [~, by_name] = ivpSolve ('ivpRK', 'plus', [0 1], 1);
  [~, logical_plain] = ivpSolve ('ivpRK', @(t, x) x > 0, [0 1], 1);
  [~, logical_scaled] = ivpSolve ('ivpRK', @(t, x) x > 0, [0 1], 1, 'Scale', 2);
  tally = check (tally, isequal (by_handle, by_name) && abs (by_name(end) - (2 * e - 2)) < 1e-7, ...
                        'plus by handle %.10g, by name %.10g', by_handle(end), by_name(end));
  tally = check (tally, abs (logical_plain(end) - 2) < 1e-12 && abs (logical_scaled(end) - 2) < 1e-12, ...
                        'a logical result: %g without Scale, %g with', logical_plain(end), logical_scaled(end));

  % Events: known crossing times, direction, terminal and not, several in one
  % step, a zero at t0 that does not trigger, for every command that takes
  % f, located within the run's tolerance.
  % x' = 1 in one step: two rising crossings in it, in time order; x itself,
  % zero at t0 and never again, a terminal event that does not trigger.
  events = @(t, x) deal ([x - 0.6; x - 0.5; x; x - 0.7], [0; 0; 1; 0], [1; 1; 0; -1]);
  [t, X, te, xe, ie] = ivpSolve ('ivpRK', @(t, x) 1 + 0 * x, [0 2], 0, 'Events', events, 'Hmax', 2);
  % sin(4 t) falling only: at pi/4 and 3 pi/4, not at pi/2.
  [~, ~, te2, ~, ie2] = ivpSolve ('ivpRK', @(t, x) 1 + 0 * x, [0 2.5], 0, 'Events', @(t, x) deal (sin (4 * t), 0, -1));
  tally = check (tally, isequal (ie, [2; 1]) && max (abs (te - [0.5; 0.6])) < 1e-12 && ...
                        max (abs (xe - te)) < 1e-12 && t(end) == 2, ...
                        'events of x'' = 1: te = %s, ie = %s', mat2str (te', 12), mat2str (ie'));
  tally = check (tally, isequal (ie2, [1; 1]) && max (abs (te2 - [pi / 4; 3 * pi / 4])) < 1e-9, ...
                        'falling zeros of sin(4 t): te = %s', mat2str (te2', 12));
  for command = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo'}
    if (strcmp (command{1}, 'ivpStiffA'))
      fun = @(x) -x;
    else
      fun = @(t, x) -x;
    end
    [t, X, te, xe, ie] = ivpSolve (command{1}, fun, [0 2], 1, 'Events', @(t, x) deal ([x - 0.5; x - 0.25], [1; 0], [0; 0]), ...
                                   'RelTol', tol);
    tally = check (tally, numel (te) == 1 && ie == 1 && abs (te - log (2)) < 100 * tol && t(end) == te && ...
                          isequal (X(end), xe), ...
                          '%s: terminal event at %s (ie %s), t(end) = %g, not log(2)', command{1}, mat2str (te, 12), ...
                          mat2str (ie), t(end));
  end
  % One rule for events, every command, wherever the steps land: values of t
  % alone, so that the exact times are known whatever the state's error;
  % Hmax 0.25 and 1 put steps' ends on the zeros at 1 for the commands whose
  % steps reach them (the exponential commands'). A crossing is a change of sign; a value that reaches
  % zero and stays there counts at its first zero; a touch counts for none;
  % a zero at t0 does not trigger; all events at one instant are reported,
  % up to the terminal one.
  rule = {
    'two roots, the first on a step''s end', @(t, x) deal ((t - 1) * (t - 1.2), 0, 0), [1; 1.2], [1; 1]
    'zero from 0.9 on', @(t, x) deal (max (0, 0.9 - t), 0, 0), 0.9, 1
    'a touch', @(t, x) deal ((t - 1)^2, 0, 0), zeros(0, 1), zeros(0, 1)
    'zero at t0 and never again', @(t, x) deal (t, 1, 0), zeros(0, 1), zeros(0, 1)
    'non-terminal and terminal at one instant', @(t, x) deal ([t - 1; 1 - t], [0; 1], [0; 0]), [1; 1], [1; 2]
    'a zero at a step''s end, falling only', @(t, x) deal ([1 - t; t - 1], [0; 0], [-1; -1]), 1, 1
  };
  for command = all_six
    fun = decay_fun (command{1});
    for i = 1:rows (rule)
      [what, rule_events, want_te, want_ie] = rule{i, :};
      for hmax = {{}, {'Hmax', 0.25}, {'Hmax', 1}}
        [t, X, te, xe, ie] = ivpSolve (command{1}, fun, [0 2], 1, 'Events', rule_events, hmax{1}{:});
        ok = isequal (size (te), size (want_te)) && isequal (ie, want_ie) && ...
             max ([0; abs(te - want_te)]) < 8 * eps && size (xe, 1) == numel (te);
        tally = check (tally, ok, '%s, events rule, %s (Hmax %s): te = %s, ie = %s', command{1}, what, ...
                       mat2str ([hmax{1}{2:end}]), mat2str (te', 17), mat2str (ie'));
      end
    end
  end
  % Complex states, as ode45 takes them: x' = i w x + c from a complex x0
  % (or a real x0 and an f that returns complex values), integrated as the
  % real system of [real(x); imag(x)], every command in its form, Jacobians
  % (and ivpExpoA's A, ivpExpoU's B) given as complex matrices; complex t, X,
  % xe, sol.y and ivpEval; an event on the real part.
  w = 2;
  c0 = 0.5 - 1i;
  exact_c = @(t, x0) (x0 + c0 / (1i * w)) * exp (1i * w * t) - c0 / (1i * w);
  complex_forms = {
    'ivpRK', @(t, x) 1i * w * x + c0
    'ivpStiff', {@(t, x) 1i * w * x + c0, @(t, x) 1i * w}
    'ivpStiff', {@(t, x) 1i * w * x + c0, 1i * w}
    'ivpStiffA', {@(x) 1i * w * x + c0, @(x) 1i * w}
    'ivpExpo', {@(t, x) 1i * w * x + c0}
    'ivpExpoA', {@(t) 1i * w, @(t) c0}
    'ivpExpoU', {1i * w, @(t, x) c0}
  };
  for i = 1:rows (complex_forms)
    [command, cfun] = complex_forms{i, :};
    for x0c = {1 + 2i, 1}
      [t, X, te, xe, ie] = ivpSolve (command, cfun, [0 3], x0c{1}, 'Eps', tol, 'Hmax', 0.05, ...
                                     'Events', @(t, x) deal (real (x - exact_c (1, x0c{1})), 0, 0));
      sol = ivpSolve (command, cfun, [0 3], x0c{1}, 'Eps', tol);
      tt = linspace (0, 3, 13);
      err_steps = max (abs (X - exact_c (t, x0c{1}))) / tol;
      err_eval = max (abs (ivpEval (sol, tt) - exact_c (tt, x0c{1}))) / tol;
      ok = iscomplex (X) && iscomplex (sol.y) && size (X, 2) == 1 && err_steps < 100 && err_eval < 100 && ...
           any (abs (te - 1) < 1e-6) && iscomplex (xe) && size (xe, 2) == 1;
      tally = check (tally, ok, '%s, complex x0 = %s: errors %.3g, %.3g units, te = %s', command, ...
                     num2str (x0c{1}), err_steps, err_eval, mat2str (te', 8));
    end
  end
  % The Jacobian as the option, a complex constant.
  [t, X] = ivpSolve ('ivpStiff', @(t, x) 1i * w * x + c0, [0 3], 1 + 2i, 'Eps', tol, 'Jacobian', 1i * w);
  tally = check (tally, iscomplex (X) && max (abs (X - exact_c (t, 1 + 2i))) / tol < 100, ...
                        'ivpStiff, complex states, the option Jacobian complex: error %.3g units', ...
                        max (abs (X - exact_c (t, 1 + 2i))) / tol);
  % A Jacobian by differences of complex states: each complex component
  % differenced once (its real part; the imaginary part's column from the
  % Cauchy-Riemann equations), N + 1 calls a Jacobian and one for df/dt, and
  % the steps those with the Jacobian given, on a nonlinear f whose second
  % component starts with a real part of 0; dense W and with JPattern.
  fc = @(t, x) [3i * x(1) + x(2)^2; -x(1) * x(2)];
  Jc = @(t, x) [3i, 2 * x(2); -x(2), -x(1)];
  [~, Xj, ~, ~, ~, given] = ivpSolve ('ivpStiff', {fc, Jc}, [0 2], [1; 0.5i], 'RelTol', 1e-8);
  full_pattern = sparse (ones (2));
  for extra = {{}, {'JPattern', full_pattern}}
    [~, Xd, ~, ~, ~, formed] = ivpSolve ('ivpStiff', fc, [0 2], [1; 0.5i], 'RelTol', 1e-8, extra{1}{:});
    tally = check (tally, formed.steps == given.steps && formed.fd_evaluations == formed.steps * (2 + 1 + 1) && ...
                          max (abs (Xd(end, :) - Xj(end, :))) < 1e-10, ...
                   'complex differences%s: %d steps (%d with J), %d calls for differences, %.3g off', ...
                   repmat (', JPattern', 1, ! isempty (extra{1})), formed.steps, given.steps, ...
                   formed.fd_evaluations, max (abs (Xd(end, :) - Xj(end, :))));
  end
  % What has no meaning for complex states is refused by name.
  tally = expect_error (tally, 'NonNegative with complex states', ...
                        'ivpSolve: NonNegative has no meaning for complex states (x0 is complex): give the real and imaginary parts as a real system to bound them.', ...
                        2, 'ivpSolve', {'ivpRK', @(t, x) 1i * x, [0 1], 1i, 'NonNegative', 1});

  % A bouncing ball, restarted at each bounce with 0.9 of its speed: the
  % bounce times against the exact ones.
  g = 9.81;
  t0 = 0;
  x0 = [10; 0];
  bounces = [];
  for k = 1:6
    [~, ~, te, xe] = ivpSolve ('ivpRK', @(t, x) [x(2); -g], [t0, t0 + 30], x0, 'Events', @(t, x) deal (x(1), 1, -1));
    bounces(end+1) = te;
    t0 = te;
    x0 = [0; -0.9 * xe(2)];
  end
  first = sqrt (2 * 10 / g);
  exact = first + cumsum ([0, 2 * 0.9.^(1:5) * g * first / g]);
  tally = check (tally, max (abs (bounces - exact)) < 1e-10, ...
                        'bouncing ball: bounces off by %s', mat2str (bounces - exact, 3));
  % The solution structure carries the events.
  sol = ivpSolve ('ivpRK', @(t, x) 1 + 0 * x, [0 2], 0, 'Events', events, 'Hmax', 2);
  tally = check (tally, isequal (sol.ie, [2, 1]) && max (abs (sol.xe - [0.5, 0.6])) < 1e-12, ...
                        'sol.ie = %s, sol.xe = %s', mat2str (sol.ie), mat2str (sol.xe));

  % The output function, as ode45 calls it: 'init' with tspan and x0, the
  % new outputs of each step with flag '', 'done'; true stops the run.
  global IVP_OUTPUT IVP_OUTPUT_LIMIT
  IVP_OUTPUT = {};
  IVP_OUTPUT_LIMIT = [];
  [t, X] = ivpSolve ('ivpRK', @(t, x) [x(2); -x(1)], [0 3], [1; 0], 'OutputFcn', @u_output, 'OutputSel', 2, 'Refine', 4);
  flags = cellfun (@(c) c{3}, IVP_OUTPUT, 'UniformOutput', false);
  given = cell2mat (cellfun (@(c) c{1}, IVP_OUTPUT(2:end-1), 'UniformOutput', false));
  tally = check (tally, strcmp (flags{1}, 'init') && strcmp (flags{end}, 'done') && ...
                        all (cellfun (@isempty, flags(2:end-1))) && isequal (IVP_OUTPUT{1}{1}, [0 3]) && ...
                        isequal (IVP_OUTPUT{1}{2}, 0), ...
                        'OutputFcn: not called with init, the steps and done');
  tally = check (tally, isequal (given(:), t(2:end)) && isequal (IVP_OUTPUT{2}{2}, X(2:5, 2)'), ...
                        'OutputFcn: not given the outputs, component 2');
  IVP_OUTPUT = {};
  IVP_OUTPUT_LIMIT = 4;
  [t, X] = ivpSolve ('ivpRK', @(t, x) [x(2); -x(1)], [0 30], [1; 0], 'OutputFcn', 'u_output');
  IVP_OUTPUT_LIMIT = [];
  tally = check (tally, numel (IVP_OUTPUT) == 5 && t(end) < 30, ...
                        'OutputFcn returning true: %d calls, t(end) = %g', numel (IVP_OUTPUT), t(end));

  % 'done' whatever ends the run: also after an error inside a user function.
  IVP_OUTPUT = {};
  try
    ivpSolve ('ivpRK', 'u_fails', [0 2], 1, 'OutputFcn', @u_output);
    raised = false;
  catch
    raised = true;
  end
  tally = check (tally, raised && strcmp (IVP_OUTPUT{end}{3}, 'done') && sum (cellfun (@(c) strcmp (c{3}, 'done'), ...
                        IVP_OUTPUT)) == 1, 'OutputFcn: no single ''done'' after an error inside F');

  % An output function with no output argument: the run goes on to tf, and
  % it is called as one with an output is; [] options as ode45's.
  IVP_OUTPUT = {};
  [t, X] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, [], 'OutputFcn', @u_output_silent, 'Refine', 4);
  [t2, X2] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, 'Refine', 4);
  tally = check (tally, isequal (t, t2) && isequal (X, X2) && numel (IVP_OUTPUT) == (numel (t) - 1) / 4 + 2, ...
                        'OutputFcn with no output: %d calls for %d rows', numel (IVP_OUTPUT), numel (t));

  % The events function is called once at t0 (ivpSolve's check hands its
  % values over), and every call is counted.
  global IVP_EVENT_CALLS
  for command = {'ivpRK', 'ivpStiff'}
    IVP_EVENT_CALLS = 0;
    [~, ~, te, ~, ~, stats] = ivpSolve (command{1}, @(t, x) -x, [0 2], 1, 'Events', @u_events_counted, 'RelTol', tol);
    tally = check (tally, IVP_EVENT_CALLS == stats.event_evaluations && abs (te - log (2)) < 1e-6, ...
                          '%s: %d calls of the events function, %d counted', command{1}, IVP_EVENT_CALLS, ...
                          stats.event_evaluations);
  end

  % The driver's request: its fields are ivpDriver('fields'), each read
  % once; a missing, unknown or ill-typed one is refused by name, as an
  % unknown verb is.
  sol = ivpSolve ('ivpStiff', @(t, x) -x, [0 1], 1);
  request = sol.idata.request;
  tally = check (tally, isequal (fieldnames (request)', driver_call ('fields')), ...
                        'the request''s fields are not ivpDriver(''fields'')');
  r = driver_call ('run', request);
  tally = check (tally, strcmp (r.status, 'reached') && isequal (r.mesh_t, sol.x), 'the driver''s run of sol''s request');
  extra = request;
  extra.epsilon = 1;
  wrong = request;
  wrong.eps = 'small';
  requests = {rmfield(request, 'eps'), 'ivpDriver: the request has no field ''eps'''
              extra, 'ivpDriver: the request''s field ''epsilon'' is not one of ivpDriver(''fields'')'
              wrong, 'ivpDriver: the request''s field ''eps'' must be a real number'
              setfield(request, 'command', 'ivpRKK'), 'ivpDriver: the request''s command ''ivpRKK'' is none of the commands'};
  for i = 1:rows (requests)
    try
      driver_call ('run', requests{i, 1});
      got = '(no error)';
      id = '';
    catch err
      got = err.message;
      id = err.identifier;
    end
    tally = check (tally, strcmp (got, requests{i, 2}) && strcmp (id, 'ivp:driver:request'), ...
                          'request %d: %s [%s]', i, got, id);
  end
  try
    driver_call ('evaluat', 1, 2, 3, 4, 5, 6);
    id = '';
  catch err
    id = err.identifier;
  end
  tally = check (tally, strcmp (id, 'ivp:driver:verb'), 'ivpDriver(''evaluat'') was not refused');
  % What a command is, from its row: ivpRK's cubic trusted, its Refine 1
  % and RelTol 1e-7, ivpStiff's RelTol 1e-5.
  list = driver_commands ();
  rk = list(strcmp ({list.name}, 'ivpRK'));
  stiff = list(strcmp ({list.name}, 'ivpStiff'));
  tally = check (tally, rk.interpolant_trusted && rk.default_refine == 1 && rk.jacobian == 0 && ...
                        rk.solve_reltol == 1e-7 && stiff.solve_reltol == 1e-5 && ...
                        ! stiff.interpolant_trusted && stiff.default_refine == 1 && stiff.jacobian == 2 && ...
                        stiff.f_alone && ! list(strcmp ({list.name}, 'ivpExpoU')).f_alone, ...
                        'the command table''s rows for ivpSolve');

  % The cubic between steps is checked in the engine's own measure: below
  % P (here the default, max(abs(x0)) = 2e-3, with the state decaying under
  % it) absolute, as the steps are; a stricter check split every step down
  % to the engine's runs (29,373 calls of F against 411).
  for command = {'ivpStiff', 'ivpExpo'}
    sol = ivpSolve (command{1}, @(t, x) -x, [0 20], [1e-3; 2e-3], 'Eps', 1e-8);
    t = linspace (0, 20, 41);
    off = max (max (abs (ivpEval (sol, t) - [1e-3; 2e-3] * exp (-t))));
    tally = check (tally, off < 1e-8 && sol.stats.evaluations.F + sol.stats.fd_evaluations < 2000, ...
                          '%s below P: error %.3g (Eps 1e-8 absolute), %d evaluations', command{1}, off, ...
                          sol.stats.evaluations.F + sol.stats.fd_evaluations);
  end

  % With no output, ivpSolve plots as ode45 does, through odeplot (where
  % Octave can draw at all).
  if (! isempty (available_graphics_toolkits ()))
    try
      evalc ('ivpSolve (''ivpRK'', @(t, x) [x(2); -x(1)], [0 3], [1; 0]);');
      tally = check (tally, ! isempty (get (0, 'currentfigure')) && ! isempty (findobj (gcf (), 'type', 'line')), ...
                            'ivpSolve with no output drew nothing');
    catch err
      tally = check (tally, false, 'ivpSolve with no output: %s', err.message);
    end
    close all;
  end

  % Failures keep what was computed: the rows up to the last point reached,
  % the time reached in the warning and in stats, and advice that fits.
  % (Warnings are caught by evalc: a warning turned off does not reach lastwarn.)
  blow_up = {
    'ivpRK', @(t, x) x^2
    'ivpStiff', {@(t, x) x^2, @(t, x) 2 * x, @(t, x) 0}
    'ivpStiffA', {@(x) x^2}
    'ivpExpo', {@(t, x) x^2}
  };
  for i = 1:rows (blow_up)
    command = blow_up{i, 1};
    lastwarn ('');
    fun = blow_up{i, 2};
    evalc ('[t, X, ~, ~, ~, stats] = ivpSolve (command, fun, 0:0.3:2, 1, ''Eps'', tol);');
    [message, id] = lastwarn ();
    reached = stats.t_reached;
    kept = isequal (t(1:4), (0:0.3:0.9)') && t(end) == reached && reached > 0.99 && reached < 1.01;
    tally = check (tally, kept, '%s blow-up: t = %s, reached %g', command, mat2str (t'), reached);
    if (! kept)
      continue;
    end
    tally = check (tally, max (abs (X(1:end-1) - 1 ./ (1 - t(1:end-1))) ./ (1 ./ (1 - t(1:end-1)))) < 100 * tol, ...
                          '%s blow-up: rows kept %s', command, mat2str (X', 8));
    tally = check (tally, strcmp (id, 'ivp:solve:failed') && ...
                          ! isempty (strfind (message, sprintf ('%s failed at t = %.15g', command, reached))) && ...
                          ! isempty (strfind (message, 'To try:')) && isempty (strfind (message, 'smaller Hmin')), ...
                          '%s blow-up warned "%s" (%s)', command, message, id);
    tally = check (tally, ! (! stats.failed || isempty (strfind (stats.message, command))), ...
                          '%s blow-up: stats say failed = %d, "%s"', command, stats.failed, stats.message);
  end
  % A failure on the first step names what stopped it: the floor (its
  % value, the default Hmin) or the Hmin given; a wide span is not refused
  % by the default floor.
  no_step = @(t, x) x + 0 ./ (t == 0);   % NaN but at t0
  first_step = {
    {}, 'no step from H = 1 down to its floor, 4.93e-32 (the default Hmin: one unit of the rounding of t, at least 4.93e-32) passed the error test. To try: a larger Eps, an Hmin below that floor'
    {'Hmin', 1e-3}, 'no step from H = 1 down to Hmin = 0.001 passed the error test. To try: a smaller Hmin, a larger Eps'
  };
  for i = 1:rows (first_step)
    evalc ('[~, ~, ~, ~, ~, stats] = ivpSolve (''ivpRK'', no_step, [0 1], 1, first_step{i, 1}{:});');
    tally = check (tally, stats.failed && stats.steps == 0 && ! isempty (strfind (stats.message, first_step{i, 2})), ...
                          'first-step failure %d: "%s"', i, stats.message);
  end
  evalc ('[t, X, ~, ~, ~, stats] = ivpSolve (''ivpRK'', @(t, x) -x, [0 1e300], 1, ''MaxSteps'', 1000);');
  tally = check (tally, stats.steps == 1000 && t(end) > 1, ...
                        '[0 1e300]: %d steps to t = %g (%s)', stats.steps, t(end), stats.message);
  % ... and warning ('error', id) makes the failure an error.
  state = warning ('query', 'ivp:solve:failed');
  warning ('error', 'ivp:solve:failed');
  try
    [~, ~] = ivpSolve ('ivpRK', @(t, x) x^2, 0:0.3:2, 1);
    got = '(no error)';
  catch err
    got = err.identifier;
  end
  warning (state.state, 'ivp:solve:failed');
  tally = check (tally, strcmp (got, 'ivp:solve:failed'), 'warning (''error'', ...) gave "%s"', got);

  % The step limits: Hmax caps every step, the first too (a pulse of f
  % between t = 0.3 and 0.31 adds 1); the default floor neither refuses an
  % interval that steps of one rounding unit cross (at t = 1e15) nor lets a
  % failing run crawl on subnormal steps; MaxSteps ends a chattering run
  % with what it reached.
  [~, X] = ivpSolve ('ivpRK', @(t, x) 100 * (t > 0.3 && t < 0.31) + 0 * x, [0 1], 0, 'Hmax', 1e-3);
  [~, Y] = ivpSolve ('ivpRK', @(t, x) -x, [1e15, 1e15 + 1], [1; 2], 'Eps', 1e-4);
  tally = check (tally, abs (X(end) - 1) < 1e-6, 'Hmax did not cap the first step: %g, not 1', X(end));
  tally = check (tally, max (abs (Y(end, :) - exp (-1) * [1, 2])) < 1e-3, ...
                        'an interval at t = 1e15: %s', mat2str (Y(end, :)));
  started = tic;
  evalc ('[~, ~, ~, ~, ~, stats] = ivpSolve (''ivpStiff'', @(t, x) 1e308 + 0 * x, [0 1], 1);');
  seconds = toc (started);
  evalc ('[t, X, ~, ~, ~, chatter] = ivpSolve (''ivpRK'', @(t, x) -sign (x), [0 1], 0.5, ''MaxSteps'', 2000);');
  [message, id] = lastwarn ();
  tally = check (tally, ! (! stats.failed || seconds > 5), 'f = 1e308: failed %d after %.1f s', stats.failed, seconds);
  tally = check (tally, ! (! chatter.failed || chatter.steps != 2000 || t(end) != chatter.t_reached || isempty (strfind (message, 'MaxSteps'))), ...
                        'x'' = -sign(x): %d steps, "%s"', chatter.steps, message);

  % Nested calls: a right-hand side that runs ivpSolve itself (the factor 1
  % as exp(-1) / x(1) of x' = -x from 0 to 1) with another command; each
  % call has its own counts.
  inner = @() ivpSolve ('ivpStiffA', @(x) -x, [0 1], 1, 'Eps', tol);
  outer_f = @(t, x) -x * (last_row (inner) / exp (-1));
  [t, X, ~, ~, ~, stats] = ivpSolve ('ivpRK', outer_f, [0 0.5 1], 1, 'Eps', tol);
  [~, ~, ~, ~, ~, plain] = ivpSolve ('ivpRK', @(t, x) -x, [0 0.5 1], 1, 'Eps', tol);
  tally = check (tally, max (abs (X - exp (-t))) < 100 * tol, 'nested: %s', mat2str (X', 10));
  tally = check (tally, stats.evaluations.F == plain.evaluations.F, ...
                        'nested: the outer run counts %d evaluations, alone %d', stats.evaluations.F, ...
                        plain.evaluations.F);

  % An error inside a user function ends ivpSolve with the function's own
  % message and identifier, at any depth of nesting; clear all inside a user
  % function does not disturb the run; nothing is left behind: no global
  % variable, and the next call gives what it gives alone.
  globals_before = who ('global');
  before = ivpSolve_last (decay);
  broken = {
    'F', {@(t, x) u_fails (t, x), J, ft}
    'FJ', {f, @(t, x) u_fails (t, x), ft}
    'FT', {f, J, @(t, x) u_fails (t, x)}
    'F of a nested call', {@(t, x) f(t, x) + 0 * last_row (@() ivpSolve ('ivpRK', @u_fails, [0 1], x)), J, ft}
  };
  for i = 1:rows (broken)
    try
      [~, ~] = ivpSolve ('ivpStiff', broken{i, 2}, decay.tspan, decay.x0);
      got = '(no error)';
      id = '';
    catch err
      got = err.message;
      id = err.identifier;
    end
    tally = check (tally, strcmp (got, 'the user function failed on its own') && strcmp (id, 'u_fails:own'), ...
                          'error in %s came back as "%s" (%s)', broken{i, 1}, got, id);
    tally = check (tally, isequal (ivpSolve_last (decay), before), ...
                          'the call after an error in %s differs', broken{i, 1});
  end
  [~, cleared] = ivpSolve ('ivpRK', @(t, x) u_clears (t, x), [0 1], 1);
  [~, plain_x] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1);
  tally = check (tally, isequal (cleared, plain_x), 'clear all and clear -g inside a user function changed the run');
  tally = check (tally, isempty (setdiff (who ('global'), globals_before)), ...
                        'ivpSolve left globals behind: %s', strjoin (setdiff (who ('global'), globals_before), ', '));

  % Eps below what double precision can meet is raised, with a warning.
  lastwarn ('');
  evalc ('[~, low] = ivpSolve (''ivpRK'', @(t, x) -x, [0 1], 1, ''Eps'', 1e-20);');
  [~, id] = lastwarn ();
  [~, floor_run] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 100 * eps);
  tally = check (tally, strcmp (id, 'ivp:solve:epsFloor'), 'Eps = 1e-20 gave no floor warning (%s)', id);
  tally = check (tally, isequal (low, floor_run), 'Eps = 1e-20 was not run at the floor 100 eps');

  % CheckJacobian: a Jacobian with one wrong entry is named; right ones,
  % also of a stiff and strongly nonlinear F, are not.
  mu = 1000;
  vdp = @(t, x) [x(2); mu * (1 - x(1)^2) * x(2) - x(1)];
  vdp_jac = @(t, x) [0, 1; -2 * mu * x(1) * x(2) - 1, mu * (1 - x(1)^2)];
  vdp_jac_wrong = @(t, x) [0, 1; -2 * mu * x(1) * x(2), mu * (1 - x(1)^2)];   % the -1 forgotten
  jacobian_cases = {
    'a forgotten term', 'ivpStiff', {vdp, vdp_jac_wrong, @(t, x) [0; 0]}, [2; 0.5], 'entry (2, 1) is -2000, finite differences give -2001'
    'a right Jacobian', 'ivpStiff', {vdp, vdp_jac, @(t, x) [0; 0]}, [2; 0.5], ''
    'a right one of exp', 'ivpExpo', {@(t, x) -exp (20 * x), @(t, x) diag (-20 * exp (20 * x))}, [0.3; -0.2], ''
    'a transposed one', 'ivpStiffA', {@(x) [x(2)^2; x(1)], @(x) [0, 1; 2 * x(2), 0]}, [1; 3], 'entry (2, 1) is 6, finite differences give 1'
  };
  for i = 1:rows (jacobian_cases)
    [what, command, fun, x0, expected] = jacobian_cases{i, :};
    lastwarn ('');
    evalc ('[~, ~, ~, ~, ~, stats] = ivpSolve (command, fun, [0 1e-3], x0);');
    [message, id] = lastwarn ();
    if (isempty (expected))
      tally = check (tally, isempty (message), 'CheckJacobian warned on %s: %s', what, message);
    else
      tally = check (tally, strcmp (id, 'ivp:solve:jacobian') && ! isempty (strfind (message, expected)), ...
                            'CheckJacobian on %s warned "%s"', what, message);
    end
    tally = check (tally, stats.check_evaluations == 2 * numel (x0), ...
                          'CheckJacobian on %s took %d evaluations', what, stats.check_evaluations);
  end
  lastwarn ('');
  [~, ~] = ivpSolve ('ivpStiff', jacobian_cases{1, 3}, [0 1e-3], [2; 0.5], 'CheckJacobian', false);
  tally = check (tally, isempty (lastwarn ()), 'CheckJacobian false still checks');

  % The other ways in: the command as a handle, x0 as a row, time backwards;
  % NonNegative keeps a component at or above 0.
  [t, X] = ivpSolve (@ivpRK, @(t, x) -x, [1 0.5 0], [1 2], 'Eps', tol);
  [~, clipped] = ivpSolve ('ivpRK', @(t, x) -1 + 0 * x, [0 2], 1, 'NonNegative', 1);
  tally = check (tally, isequal (t, [1; 0.5; 0]) && max (max (abs (X - exp (1 - t) * [1 2]))) < 100 * tol * 2 * e^1, ...
                        'backwards from a row: %s', mat2str (X, 8));
  tally = check (tally, min (clipped) >= 0, 'NonNegative: the component went to %g', min (clipped));

  % Stats prints a summary; Progress shows a run that takes longer than 2
  % seconds: the time, the steps and the last step's length.
  printed = evalc ('[~, ~] = ivpSolve (''ivpStiff'', {f}, decay.tspan, decay.x0, ''Stats'', ''on'');');
  tally = check (tally, ! isempty (strfind (printed, 'ivpSolve with ivpStiff:')) && ...
                        ! isempty (strfind (printed, 'more for finite-difference Jacobians')), ...
                        'Stats printed "%s"', printed);
  slow = @(t, x) slow_decay (t, x);
  printed = evalc ('[~, ~] = ivpSolve (''ivpRK'', slow, [0 1], 1, ''Progress'', true, ''Eps'', 1e-3, ''Hmax'', 0.1);');
  tally = check (tally, ! isempty (regexp (printed, 'ivpSolve: t = .* steps, the last .* long', 'once')), ...
                        'Progress printed "%s"', printed);

  % help ivpSolve and help ivpEval print their texts, their examples run,
  % and help ivp lists every function.
  for name = {'ivpSolve', 'ivpEval'}
    code = help_example (get_help_text (name{1}));
    try
      printed = evalc (code);
      tally = check (tally, ! isempty (strfind (printed, ' = ')), ...
                            'the example of help %s printed "%s"', name{1}, printed);
    catch err
      tally = check (tally, false, 'the example of help %s fails: %s', name{1}, err.message);
    end
  end
  overview = get_help_text ('ivp');
  names = [{'ivpSolve', 'ivpEval'}, all_six];
  tally = check (tally, all (cellfun (@(name) ! isempty (strfind (overview, name)), names)), ...
                        'help ivp does not list every function');

  report ('solve', tally);
end

% ---------------------------------------------------------------------------

function [f, J] = robertson ()
  f = @robertson_t;
  J = @robertson_t_jacobian;
end

function sc = scaled_problem ()
  % Two rotations, of size 1e6 at speed 1 and of size 1e-3 at speed 5.
  M = blkdiag ([0, 1; -1, 0], [0, 5; -5, 0]);
  sc.scale = [1e6; 1e6; 1e-3; 1e-3];
  sc.x0 = [1e6; 0; 1e-3; 0];
  sc.tspan = linspace (0, 4, 9);
  sc.exact = @(t) [1e6 * cos(t), -1e6 * sin(t), 1e-3 * cos(5 * t), -1e-3 * sin(5 * t)];
  c = struct ('command', {}, 'fun', {}, 'shows_fault', {});
  c(end+1) = struct ('command', 'ivpRK', 'fun', @(t, x) M * x, 'shows_fault', true);
  c(end+1) = struct ('command', 'ivpStiff', 'fun', {{@(t, x) M * x, @(t, x) M, @(t, x) zeros (4, 1)}}, 'shows_fault', true);
  c(end+1) = struct ('command', 'ivpStiffA', 'fun', {{@(x) M * x}}, 'shows_fault', true);
  c(end+1) = struct ('command', 'ivpExpo', 'fun', {{@(t, x) M * x, @(t, x) M}}, 'shows_fault', false);
  c(end+1) = struct ('command', 'ivpExpoA', 'fun', {{@(t) M, @(t) zeros(4, 1)}}, 'shows_fault', false);
  c(end+1) = struct ('command', 'ivpExpoU', 'fun', {{M, @(t, x) zeros(4, 1)}}, 'shows_fault', false);
  sc.cases = c;
end

function fun = decay_fun (command)
  % x' = -x in each command's form.
  switch (command)
    case 'ivpStiffA'
      fun = @(x) -x;
    case 'ivpExpoA'
      fun = {@(t) -1, @(t) 0};
    case 'ivpExpoU'
      fun = {-1, @(t, x) 0};
    otherwise
      fun = @(t, x) -x;
  end
end

function e = grid_error (X, exact, t)
  % The largest error on the grid relative to the solution's size (1 at least).
  reference = exact (t);
  e = max (max (abs (X - reference))) / max (1, max (abs (reference(:))));
end

function e = componentwise_error (X, exact, t, scale)
  % Each component's largest error on the grid, relative to its scale.
  e = (max (abs (X - exact (t)), [], 1) ./ scale')';
end

function x = last_row (run)
  [~, X] = run ();
  x = X(end, :)';
end

function x = ivpSolve_last (c)
  [~, X] = ivpSolve (c.command, c.fun, c.tspan, c.x0);
  x = X(end, :);
end

function y = slow_decay (t, x)
  pause (0.3);
  y = -x;
end

% SPDX-License-Identifier: BSD-3-Clause
