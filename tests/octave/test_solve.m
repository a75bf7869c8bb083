function test_solve (built)
  % ivpSolve, the front end: each command through it with anonymous
  % functions on a grid of output times against known solutions, Jacobians
  % and df/dt by finite differences, componentwise scales, nested calls,
  % errors and failures, options, and the counts of stats.
  failures = {};
  checks = 0;
  all_six = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo', 'ivpExpoA', 'ivpExpoU'};
  if (! all (ismember (all_six, built)))
    printf ('solve: needs all six commands; skipped\n');
    return;
  end
  tol = 1e-8;

  % Accuracy on a grid: every command, parameters captured by anonymous
  % functions, the error at every output time in tolerance units (the error
  % builds up over the steps; 100 units leaves room for that, a wrong result
  % is off by orders of magnitude more).
  for c = known_solutions ()
    [t, X, stats] = ivpSolve (c.command, c.fun, c.tspan, c.x0, 'Eps', tol);
    units = grid_error (X, c.exact, t) / tol;
    checks += 3;
    if (! isequal (t, c.tspan(:)) || ! isequal (size (X), [numel(c.tspan), numel(c.x0)]))
      failures{end+1} = sprintf ('%s: t or X has the wrong shape', c.name);
      continue;
    end
    if (! (units < 100))
      failures{end+1} = sprintf ('%s: error on the grid %.3g tolerance units', c.name, units);
    end
    if (stats.failed || stats.calls != numel (c.tspan) - 1)
      failures{end+1} = sprintf ('%s: %d command calls for %d intervals', c.name, stats.calls, numel (c.tspan) - 1);
    end
  end

  % Jacobians and df/dt left out: formed by finite differences, N + 1
  % evaluations of F per Jacobian, one more for df/dt (sharing F at the
  % point), the same accuracy.
  cases = known_solutions ();
  decay = cases(2);                  % the stiff decay of ivpStiff
  [f, J, ft] = decay.fun{:};
  rotation = stiff_rotation ();
  n_decay = numel (decay.x0);
  n_rot = numel (rotation.x0);
  omitted = {
    'ivpStiff, J and FT left out', 'ivpStiff', {f}, decay, @(s) (n_decay + 2) * s.evaluations.FJ
    'ivpStiff, J and FT []', 'ivpStiff', {f, [], []}, decay, @(s) (n_decay + 2) * s.evaluations.FJ
    'ivpStiff, FT left out', 'ivpStiff', {f, J}, decay, @(s) 2 * s.evaluations.FT
    'ivpStiff, J []', 'ivpStiff', {f, [], ft}, decay, @(s) (n_decay + 1) * s.evaluations.FJ
    'ivpStiffA, J left out', 'ivpStiffA', {rotation.f_x}, rotation, @(s) (n_rot + 1) * s.evaluations.FJ
    'ivpExpo, J left out', 'ivpExpo', rotation.f_tx, rotation, @(s) (n_rot + 1) * s.evaluations.FJ
  };
  for i = 1:rows (omitted)
    [what, command, fun, c, expected_fd] = omitted{i, :};
    [t, X, stats] = ivpSolve (command, fun, c.tspan, c.x0, 'Eps', tol);
    units = grid_error (X, c.exact, t) / tol;
    checks += 3;
    if (! (units < 100))
      failures{end+1} = sprintf ('%s: error on the grid %.3g tolerance units', what, units);
    end
    if (stats.fd_evaluations != expected_fd (stats) || stats.fd_evaluations == 0)
      failures{end+1} = sprintf ('%s: %d evaluations for finite differences, expected %d', what, ...
                                 stats.fd_evaluations, expected_fd (stats));
    end
    checked = 2 * numel (c.x0) * (numel (fun) > 1 && ! isempty (fun{2}));
    if (stats.check_evaluations != checked)
      failures{end+1} = sprintf ('%s: CheckJacobian made %d evaluations, not %d', what, stats.check_evaluations, checked);
    end
  end

  % Componentwise scales: x = [1e6; 1e-3] in size, two rotations at
  % different speeds. Unscaled, the measure is relative to the largest
  % component and leaves the small one uncontrolled; with Scale each
  % component is accurate relative to its own scale.
  sc = scaled_problem ();
  eps_scale = 1e-6;
  for c = sc.cases
    [t, X] = ivpSolve (c.command, c.fun, sc.tspan, sc.x0, 'Eps', eps_scale, 'Scale', sc.scale);
    units = componentwise_error (X, sc.exact, t, sc.scale) / eps_scale;
    checks += 1;
    if (! (max (units) < 100))
      failures{end+1} = sprintf ('%s with Scale: componentwise errors %s tolerance units', c.command, mat2str (units, 3));
    end
    if (c.shows_fault)
      [t, X] = ivpSolve (c.command, c.fun, sc.tspan, sc.x0, 'Eps', eps_scale);
      relative = componentwise_error (X, sc.exact, t, sc.scale);
      printf ('  %s at Eps = %g, largest relative error of each component: unscaled %s, scaled %s\n', c.command, ...
              eps_scale, mat2str (relative', 2), mat2str (eps_scale * units', 2));
      checks += 1;
      if (! (max (relative) > 1000 * eps_scale))
        failures{end+1} = sprintf ('%s: the unscaled run no longer shows the fault (%s)', c.command, mat2str (relative, 3));
      end
    end
  end

  % Names go straight to the command; handles to anonymous functions, and
  % anything counted, through a dispatcher.
  global IVP_CALLER
  routes = {
    'a name', 'u_caller', {}, 'ivpSolve'
    'a handle to a named function', @u_caller, {}, 'ivpSolve'
    'an anonymous function', @(t, x) u_caller (t, x), {}, 'ivpSolveTX1'
    'a name, counted', 'u_caller', {'Stats', false}, 'ivpSolveTX1c'
  };
  for i = 1:rows (routes)
    IVP_CALLER = {};
    if (strcmp (routes{i, 4}, 'ivpSolveTX1c'))
      [~, ~, stats] = ivpSolve ('ivpRK', routes{i, 2}, [0 1], 1, routes{i, 3}{:});
    else
      ivpSolve ('ivpRK', routes{i, 2}, [0 1], 1, routes{i, 3}{:});
    end
    checks += 1;
    if (isempty (IVP_CALLER) || ! all (strcmp (IVP_CALLER, routes{i, 4})))
      failures{end+1} = sprintf ('%s reached the function through %s, not %s', routes{i, 1}, ...
                                 strjoin (unique (IVP_CALLER), ', '), routes{i, 4});
    end
  end

  % stats counts every call the command makes: against a counting fixture.
  global IVP_COUNTED IVP_COUNT
  IVP_COUNTED = 'u_kepler';
  IVP_COUNT = 0;
  e = 0.5;
  kepler0 = [1 - e; 0; 0; sqrt((1 + e) / (1 - e))];
  [~, X1] = ivpSolve ('ivpRK', 'u_counted', linspace (0, 2 * pi, 9), kepler0);
  counted = IVP_COUNT;
  [~, X2, stats] = ivpSolve ('ivpRK', @(t, x) u_kepler (t, x), linspace (0, 2 * pi, 9), kepler0);
  checks += 2;
  if (stats.evaluations.F != counted)
    failures{end+1} = sprintf ('stats counts %d evaluations, the fixture %d', stats.evaluations.F, counted);
  end
  if (! isequal (X1, X2))
    failures{end+1} = 'a name and an anonymous function give different results';
  end

  % Nested calls: a right-hand side that runs ivpSolve itself (the factor 1
  % as exp(-1) / x(1) of x' = -x from 0 to 1) with another command, counted.
  inner = @() ivpSolve ('ivpStiffA', @(x) -x, [0 1], 1, 'Eps', tol);
  outer_f = @(t, x) -x * (last_row (inner) / exp (-1));
  [t, X, stats] = ivpSolve ('ivpRK', outer_f, [0 0.5 1], 1, 'Eps', tol);
  [~, ~, plain] = ivpSolve ('ivpRK', @(t, x) -x, [0 0.5 1], 1, 'Eps', tol);
  checks += 2;
  if (! (max (abs (X - exp (-t))) < 100 * tol))
    failures{end+1} = sprintf ('nested: %s', mat2str (X', 10));
  end
  if (stats.evaluations.F != plain.evaluations.F)
    failures{end+1} = sprintf ('nested: the outer run counts %d evaluations, alone %d', stats.evaluations.F, plain.evaluations.F);
  end
  checks += 1;
  if (! nothing_left ())
    failures{end+1} = 'nested: the dispatchers still hold handles after the calls';
  end

  % An error inside a handle ends ivpSolve with the handle's own message and
  % identifier, at any depth of nesting; nothing is left behind, and the
  % next call gives what it gives alone.
  before = ivpSolve ('ivpStiff', decay.fun, decay.tspan, decay.x0);
  broken = {
    'F', {@(t, x) u_fails (t, x), J, ft}
    'FJ', {f, @(t, x) u_fails (t, x), ft}
    'FT', {f, J, @(t, x) u_fails (t, x)}
    'F of a nested call', {@(t, x) f (t, x) + 0 * ivpSolve ('ivpRK', @u_fails, [0 1], x), J, ft}
  };
  for i = 1:rows (broken)
    try
      ivpSolve ('ivpStiff', broken{i, 2}, decay.tspan, decay.x0);
      got = '(no error)';
      id = '';
    catch err
      got = err.message;
      id = err.identifier;
    end
    checks += 3;
    if (! strcmp (got, 'the user function failed on its own') || ! strcmp (id, 'u_fails:own'))
      failures{end+1} = sprintf ('error in %s came back as "%s" (%s)', broken{i, 1}, got, id);
    end
    if (! nothing_left ())
      failures{end+1} = sprintf ('error in %s left handles behind', broken{i, 1});
    end
    if (! isequal (ivpSolve ('ivpStiff', decay.fun, decay.tspan, decay.x0), before))
      failures{end+1} = sprintf ('the call after an error in %s differs', broken{i, 1});
    end
  end
  % A result of the wrong size: the command's message, naming the function.
  wrong = @(t, x) [x; 1];
  try
    ivpSolve ('ivpRK', wrong, [0 1], [1; 2]);
    got = '(no error)';
  catch err
    got = err.message;
  end
  checks += 1;
  if (! strcmp (got, sprintf ('ivpRK: Function ''%s'' must return column vector of size 2', func2str (wrong))))
    failures{end+1} = sprintf ('wrong size came back as "%s"', got);
  end

  % A failing run keeps what it computed: x' = x^2, x(0) = 1 blows up at
  % t = 1; the rows before it are the solution 1 / (1 - t). (Warnings are
  % caught by evalc: a warning turned off does not reach lastwarn.)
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
    evalc ('[t, X, stats] = ivpSolve (command, fun, 0:0.3:2, 1, ''Eps'', tol);');
    [message, id] = lastwarn ();
    checks += 4;
    if (! isequal (t, (0:0.3:0.9)'))
      failures{end+1} = sprintf ('%s blow-up: t = %s', command, mat2str (t'));
      continue;
    end
    if (! (max (abs (X - 1 ./ (1 - t)) ./ (1 ./ (1 - t))) < 100 * tol))
      failures{end+1} = sprintf ('%s blow-up: rows kept %s', command, mat2str (X', 8));
    end
    if (! strcmp (id, 'ivp:solve:failed') || isempty (strfind (message, [command ' failed on the interval from t = 0.9 to 1.2'])) ...
        || isempty (strfind (message, 'To try:')))
      failures{end+1} = sprintf ('%s blow-up warned "%s" (%s)', command, message, id);
    end
    if (! stats.failed || isempty (strfind (stats.message, command)) || stats.calls != 4)
      failures{end+1} = sprintf ('%s blow-up: stats say failed = %d, "%s", %d calls', command, stats.failed, stats.message, stats.calls);
    end
  end
  % ... and warning ('error', id) makes the failure an error.
  state = warning ('query', 'ivp:solve:failed');
  warning ('error', 'ivp:solve:failed');
  try
    ivpSolve ('ivpRK', @(t, x) x^2, 0:0.3:2, 1);
    got = '(no error)';
  catch err
    got = err.identifier;
  end
  warning (state.state, 'ivp:solve:failed');
  checks += 2;
  if (! strcmp (got, 'ivp:solve:failed'))
    failures{end+1} = sprintf ('warning (''error'', ...) gave "%s"', got);
  end
  if (! nothing_left ())
    failures{end+1} = 'a failure made an error left handles behind';
  end

  % Options: by name in any case, as a struct, a struct with pairs after it.
  base = ivpSolve ('ivpRK', @(t, x) -x, [0 1 2], 1, 'Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3);
  same = {
    {'eps', 1e-6, 'HMAX', 0.5, 'p', 1e-3}
    {struct('Eps', 1e-6, 'Hmax', 0.5, 'P', 1e-3)}
    {struct('eps', 1, 'hmax', 0.5), 'P', 1e-3, 'EPS', 1e-6}
  };
  for i = 1:numel (same)
    checks += 1;
    if (! isequal (ivpSolve ('ivpRK', @(t, x) -x, [0 1 2], 1, same{i}{:}), base))
      failures{end+1} = sprintf ('options form %d gives a different result', i);
    end
  end
  % Messages that name the argument.
  wrong_calls = {
    {'ivpRungeKutta', @(t, x) -x, [0 1], 1}, 'ivpSolve: command (argument 1) must be one of ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU, as a name or a handle.'
    {'ivpRK', @(t, x) -x, [0 1], 1, 'Epss', 1}, 'ivpSolve: option ''Epss'' (argument 5) is not known; the options are Eps, P, H, Hmin, Hmax, Scale, CheckJacobian, Stats, Progress.'
    {'ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 1e-6, 'Hmin', -1}, 'ivpSolve: Hmin (argument 7) must be a finite number at least 0.'
    {'ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 0}, 'ivpSolve: Eps (argument 5) must be a positive finite number.'
    {'ivpRK', @(t, x) -x, [0 1], 1, struct('Scale', [1 2])}, 'ivpSolve: Scale (argument 5) must be a positive finite number or a vector of 1 of them, one per component.'
    {'ivpRK', @(t, x) -x, [0 1], 1, 'Eps'}, 'ivpSolve: options come in name-value pairs; argument 5 has no value.'
    {'ivpRK', @(t, x) -x, [0 1], 1, 3, 4}, 'ivpSolve: argument 5 must be an option name; the options are Eps, P, H, Hmin, Hmax, Scale, CheckJacobian, Stats, Progress.'
    {'ivpRK', @(t, x) -x, [0 1 1], 1}, 'ivpSolve: tspan (argument 3) must be strictly increasing or strictly decreasing.'
    {'ivpRK', @(t, x) -x, 0, 1}, 'ivpSolve: tspan (argument 3) must be a real vector of two or more finite times.'
    {'ivpRK', @(t, x) -x, [0 1], []}, 'ivpSolve: x0 (argument 4) must be a real vector.'
    {'ivpStiffA', {@(t, x) -x}, [0 1], 1}, 'ivpSolve: fun{1} (F) takes 2 inputs, but ivpStiffA calls F with the state x alone.'
    {'ivpExpoA', {@(t) -1}, [0 1], 1}, 'ivpSolve: fun (argument 2) must be a cell array {FA, FI}, both of t alone for ivpExpoA.'
    {'ivpExpoU', {ones(2), @(t, x) x}, [0 1], 1}, 'ivpSolve: B (fun{1}) must be a real 1-by-1 matrix, as many rows as x0 has values.'
    {'ivpStiff', {@(t, x) -x, 3}, [0 1], 1}, 'ivpSolve: fun{2} (FJ) must be a function handle or a function name.'
  };
  for i = 1:rows (wrong_calls)
    failures = expect_error (failures, sprintf ('ivpSolve message %d', i), wrong_calls{i, 2}, 2, 'ivpSolve', wrong_calls{i, 1});
    checks += 1;
  end

  % Eps below what double precision can meet is raised, with a warning.
  lastwarn ('');
  evalc ('low = ivpSolve (''ivpRK'', @(t, x) -x, [0 1], 1, ''Eps'', 1e-20);');
  [~, id] = lastwarn ();
  checks += 2;
  if (! strcmp (id, 'ivp:solve:epsFloor'))
    failures{end+1} = sprintf ('Eps = 1e-20 gave no floor warning (%s)', id);
  end
  if (! isequal (low, ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 100 * eps)))
    failures{end+1} = 'Eps = 1e-20 was not run at the floor 100 eps';
  end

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
    evalc ('[~, ~, stats] = ivpSolve (command, fun, [0 1e-3], x0);');
    [message, id] = lastwarn ();
    checks += 2;
    if (isempty (expected) && ! isempty (message))
      failures{end+1} = sprintf ('CheckJacobian warned on %s: %s', what, message);
    elseif (! isempty (expected) && (! strcmp (id, 'ivp:solve:jacobian') || isempty (strfind (message, expected))))
      failures{end+1} = sprintf ('CheckJacobian on %s warned "%s"', what, message);
    end
    if (stats.check_evaluations != 2 * numel (x0))
      failures{end+1} = sprintf ('CheckJacobian on %s took %d evaluations', what, stats.check_evaluations);
    end
  end
  lastwarn ('');
  ivpSolve ('ivpStiff', jacobian_cases{1, 3}, [0 1e-3], [2; 0.5], 'CheckJacobian', false);
  checks += 1;
  if (! isempty (lastwarn ()))
    failures{end+1} = 'CheckJacobian false still checks';
  end

  % The other ways in: the command as a handle, x0 as a row, time backwards.
  [t, X] = ivpSolve (@ivpRK, @(t, x) -x, [1 0.5 0], [1 2], 'Eps', tol);
  checks += 1;
  if (! isequal (t, [1; 0.5; 0]) || ! (max (max (abs (X - exp (1 - t) * [1 2]))) < 100 * tol * 2 * e^1))
    failures{end+1} = sprintf ('backwards from a row: %s', mat2str (X, 8));
  end

  % Stats prints a summary; Progress reports a run longer than 2 seconds.
  printed = evalc ('ivpSolve (''ivpStiff'', {f}, decay.tspan, decay.x0, ''Stats'', true);');
  checks += 1;
  if (isempty (strfind (printed, 'ivpSolve with ivpStiff:')) || isempty (strfind (printed, 'more for finite-difference Jacobians')))
    failures{end+1} = sprintf ('Stats printed "%s"', printed);
  end
  slow = @(t, x) slow_decay (t, x);
  printed = evalc ('ivpSolve (''ivpRK'', slow, [0 1], 1, ''Progress'', true, ''Eps'', 1e-3);');
  checks += 1;
  if (isempty (strfind (printed, 'ivpSolve: t = ')))
    failures{end+1} = sprintf ('Progress printed "%s"', printed);
  end

  % help ivpSolve and help ivp print their texts, and the help's example runs.
  text = get_help_text ('ivpSolve');
  code = help_example (text);
  checks += 2;
  try
    printed = evalc (code);
    if (isempty (strfind (printed, 'x1(3000) = ')))
      failures{end+1} = sprintf ('the example of help ivpSolve printed "%s"', printed);
    end
  catch err
    failures{end+1} = sprintf ('the example of help ivpSolve fails: %s', err.message);
  end
  overview = get_help_text ('ivp');
  names = [{'ivpSolve'}, all_six, {'ivpSolveTX1', 'ivpSolveT2c'}];
  if (! all (cellfun (@(name) ! isempty (strfind (overview, name)), names)))
    failures{end+1} = 'help ivp does not list every function';
  end

  report ('solve', failures, checks);
end

% ---------------------------------------------------------------------------

function cases = known_solutions ()
  % One problem per command with its exact solution, parameters captured.
  c = struct ('name', {}, 'command', {}, 'fun', {}, 'tspan', {}, 'x0', {}, 'exact', {});
  w = 3;           % an oscillator x'' = -w^2 x
  c(end+1) = struct ('name', 'ivpRK, oscillator', 'command', 'ivpRK', 'fun', @(t, x) [x(2); -w^2 * x(1)], ...
                     'tspan', linspace (0, 4, 21), 'x0', [1; 0], 'exact', @(t) [cos(w * t), -w * sin(w * t)]);
  lambda = 1e4;    % stiff decay onto cos t
  c(end+1) = struct ('name', 'ivpStiff, stiff decay', 'command', 'ivpStiff', ...
                     'fun', {{@(t, x) -lambda * (x - cos (t)) - sin (t), @(t, x) -lambda, @(t, x) -lambda * sin (t) - cos (t)}}, ...
                     'tspan', linspace (0, 3, 16), 'x0', 1, 'exact', @(t) cos (t));
  r = stiff_rotation ();
  c(end+1) = struct ('name', 'ivpStiffA, stiff rotation', 'command', 'ivpStiffA', 'fun', {{r.f_x, r.jacobian_x}}, ...
                     'tspan', r.tspan, 'x0', r.x0, 'exact', r.exact);
  c(end+1) = struct ('name', 'ivpExpo, stiff rotation', 'command', 'ivpExpo', 'fun', {{r.f_tx, r.jacobian_tx}}, ...
                     'tspan', r.tspan, 'x0', r.x0, 'exact', r.exact);
  M = [-1, 4; -4, -1];    % A(t) = (1 + sin t / 2) M, so x = expm (M (t + (1 - cos t) / 2)) x0
  c(end+1) = struct ('name', 'ivpExpoA, varying rate', 'command', 'ivpExpoA', ...
                     'fun', {{@(t) (1 + sin (t) / 2) * M, @(t) [0; 0]}}, 'tspan', linspace (0, 2, 11), 'x0', [1; 1], ...
                     'exact', @(t) cell2mat (arrayfun (@(s) (expm (M * (s + (1 - cos (s)) / 2)) * [1; 1])', t, 'UniformOutput', false)));
  n = 8;      % heat equation with a source that keeps u = sin(pi x) e^(-t) + x (1 - x) exact
  B = (n + 1)^2 * (diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1));
  xs = (1:n)' / (n + 1);
  u = @(t) sin (pi * xs) * exp (-t) + xs .* (1 - xs);
  du = @(t) -sin (pi * xs) * exp (-t);
  c(end+1) = struct ('name', 'ivpExpoU, forced heat equation', 'command', 'ivpExpoU', ...
                     'fun', {{B, @(t, x) du (t) - B * u (t)}}, 'tspan', linspace (0, 1, 6), 'x0', u (0), ...
                     'exact', @(t) cell2mat (arrayfun (@(s) u (s)', t, 'UniformOutput', false)));
  cases = c;
end

function r = stiff_rotation ()
  % x' = M x with a fast decaying mode and a slow rotation, autonomous.
  M = [-1000, 0, 0; 0, -0.1, 1; 0, -1, -0.1];
  r.f_x = @(x) M * x;
  r.f_tx = @(t, x) M * x;
  r.jacobian_x = @(x) M;
  r.jacobian_tx = @(t, x) M;
  r.x0 = [1; 1; 0];
  r.tspan = linspace (0, 5, 11);
  r.exact = @(t) cell2mat (arrayfun (@(s) (expm (M * s) * [1; 1; 0])', t, 'UniformOutput', false));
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

function yes = nothing_left ()
  % No ivpSolve call is running: its dispatchers hold no handles.
  global IVPSOLVE_TX1 IVPSOLVE_TX2 IVPSOLVE_TX3 IVPSOLVE_X1 IVPSOLVE_X2 IVPSOLVE_T1 IVPSOLVE_T2
  yes = isempty (IVPSOLVE_TX1) && isempty (IVPSOLVE_TX2) && isempty (IVPSOLVE_TX3) && isempty (IVPSOLVE_X1) ...
        && isempty (IVPSOLVE_X2) && isempty (IVPSOLVE_T1) && isempty (IVPSOLVE_T2);
end

function y = slow_decay (t, x)
  pause (0.4);
  y = -x;
end

% SPDX-License-Identifier: BSD-3-Clause
