function test_tolerances (built)
  % ivpSolve's error test and defaults as ode45's, against exact solutions
  % and ode45 in the same process: each component held to its own bound
  % (small components on large ones, a scalar AbsTol on components of very
  % different sizes), the defaults on a state of any size, values between
  % steps as accurate as at the steps (an oscillation over many periods in
  % one exponential step, ivpRK at tight tolerances), and NonNegative at
  % every output. Errors are in tolerance units: the error builds up over
  % the steps, so 100 units leave room for that; a component that rides on
  % a large one, or a wrong value between steps, is off by 1e3 and more.
  tally = check ();
  all_six = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo', 'ivpExpoA', 'ivpExpoU'};
  if (! all (ismember (all_six, built)))
    printf ('tolerances: needs all six commands; skipped\n');
    return;
  end

  % The error test per component: x' = A x, exact solution known, all six.
  %   name, A, x0, span, options, exact(t) (rows), bound (units of RelTol)
  riding = [-0.1, 0, 0; 0, 0, 10; 0, -10, 0];
  cases = {
    'small on large, AbsTol per component', riding, [1e3; 0; 1e-3], [0 5], ...
      {'RelTol', 1e-8, 'AbsTol', [1e-5; 1e-12; 1e-12]}, ...
      @(t) [1e3 * exp(-t / 10), 1e-3 * sin(10 * t), 1e-3 * cos(10 * t)]
    'scalar AbsTol on 1e6 and 1e-3', -eye(2), [1e6; 1e-3], [0 5], ...
      {'RelTol', 1e-6, 'AbsTol', 1e-12}, @(t) exp(-t) * [1e6, 1e-3]
    'defaults, x0 = 1e-9', -1, 1e-9, [0 5], {}, @(t) 1e-9 * exp(-t)
    'RelTol alone, x0 = 1e-6', -1, 1e-6, [0 5], {'RelTol', 1e-6}, @(t) 1e-6 * exp(-t)
    'defaults, x0 = 1e6 and 2e6', -eye(2), [1e6; 2e6], [0 5], {}, @(t) exp(-t) * [1e6, 2e6]
  };
  % With no options the unit is the command's own default RelTol (its row),
  % and the error is within the promise, 1e-3, too.
  list = driver_commands ();
  for i = 1:rows (cases)
    [name, A, x0, span, options, exact] = cases{i, :};
    n = numel (x0);
    grid = linspace (span(1), span(2), 41);
    for c = all_six
      if (isempty (options))
        reltol = list(strcmp ({list.name}, c{1})).solve_reltol;
        bound = min (100 * reltol, 1e-3);
      else
        reltol = options{2};
        bound = 100 * reltol;
      end
      [~, X45] = ode45 (@(t, x) A * x, grid, x0, odeset ('RelTol', reltol, 'AbsTol', absolute (options, n)));
      peer = component_error (X45, exact (grid(:)));
      for form = {'steps', 'grid'}
        if (strcmp (form{1}, 'steps'))
          [t, X] = ivpSolve (c{1}, linear_fun (c{1}, A), span, x0, options{:});
        else
          [t, X] = ivpSolve (c{1}, linear_fun (c{1}, A), grid, x0, options{:});
        end
        err = component_error (X, exact (t));
        tally = check (tally, err < bound, '%s, %s at the %s: error %.3g RelTol, ode45 %.3g', ...
                       name, c{1}, form{1}, err / reltol, peer / reltol);
      end
    end
  end

  % The defaults' promise on a state that decays: x' = -x from 1e-9 over
  % [0 5], relative at each output, with no options and with RelTol alone.
  for c = all_six
    for options = {{}, {'RelTol', 1e-6}}
      [t, X] = ivpSolve (c{1}, linear_fun (c{1}, -1), [0 5], 1e-9, options{1}{:});
      err = max (abs (X - 1e-9 * exp (-t)) ./ (1e-9 * exp (-t)));
      tally = check (tally, err < 1e-3, '%s, x0 = 1e-9, %d options: %.3g off at an output (relative)', ...
                     c{1}, numel (options{1}), err);
    end
  end

  % The defaults' density: the rows over [t0 tf] against ode45's at its
  % defaults in the same run (bench/solve/defaults_density.m measured the
  % ratios below these bounds: ivpRK of order 4 at RelTol 1e-7 11.1 on Van
  % der Pol, the others at 1e-5 up to 5.9), and every output within 1e-3 of
  % the truth. Before, ivpRK made 58 times ode45's rows.
  vdp = @(x) [x(2); (1 - x(1)^2) * x(2) - x(1)];
  vdp_jacobian = @(x) [0, 1; -2 * x(1) * x(2) - 1, 1 - x(1)^2];
  A = @(t) [0, 1; -(1 + t^2), -0.5];
  b = @(t) [0; cos(t)];
  runs = {
    % command, fun, f (t, x), tspan, x0, most rows in units of ode45's
    'ivpRK', @(t, x) vdp (x), @(t, x) vdp (x), [0 20], [2; 0], 13
    'ivpStiff', {@(t, x) vdp (x), @(t, x) vdp_jacobian (x)}, @(t, x) vdp (x), [0 20], [2; 0], 7
    'ivpStiffA', {vdp, vdp_jacobian}, @(t, x) vdp (x), [0 20], [2; 0], 7
    'ivpExpo', {@(t, x) vdp (x), @(t, x) vdp_jacobian (x)}, @(t, x) vdp (x), [0 20], [2; 0], 4
    'ivpExpoU', {[0, 1; -1, 1], @(t, x) [0; -x(1)^2 * x(2)]}, @(t, x) vdp (x), [0 20], [2; 0], 4
    'ivpExpoA', {A, b}, @(t, x) A(t) * x + b(t), [0 10], [1; 0], 2
  };
  for i = 1:rows (runs)
    [command, fun, f, span, x0, most] = runs{i, :};
    [t45, ~] = ode45 (f, span, x0);
    [t, X] = ivpSolve (command, fun, span, x0);
    reference = ivpSolve ('DOP853', f, span, x0, 'RelTol', 1e-12, 'AbsTol', 1e-15);
    err = component_error (X, ivpEval (reference, t.').');
    tally = check (tally, numel (t) <= most * numel (t45) && err < 1e-3, ...
                   '%s defaults: %d rows, %.3g times ode45''s (at most %g), error %.3g', command, numel (t), ...
                   numel (t) / numel (t45), most, err);
  end

  % The defaults scale with the state: x0 times 2^-40 (about 1e-12, a power
  % of 2, so that the scaling itself is exact) takes the same steps to the
  % same states, bit for bit.
  for c = all_six
    [t, X] = ivpSolve (c{1}, linear_fun (c{1}, riding), [0 5], [1e3; 0; 1e-3]);
    [ts, Xs] = ivpSolve (c{1}, linear_fun (c{1}, riding), [0 5], 2^-40 * [1e3; 0; 1e-3]);
    same = isequal (t, ts) && isequal (Xs * 2^40, X);
    tally = check (tally, same, '%s: x0 scaled by 2^-40 takes other steps (%d against %d)', c{1}, numel (ts), numel (t));
  end

  % Eps alone keeps the commands' own measure (Scale 1, P = min(1,
  % max|x0|)), and RelTol does not: a small component rides on the large.
  base = {'ivpRK', @(t, x) riding * x, [0 5], [1e3; 0; 1e-3]};
  [~, X] = ivpSolve (base{:}, 'Eps', 1e-8);
  [~, Xo] = ivpSolve (base{:}, 'Eps', 1e-8, 'Scale', 1, 'P', 1);
  [~, Xr] = ivpSolve (base{:}, 'RelTol', 1e-8);
  tally = check (tally, isequal (X, Xo) && ! (isequal (size (X), size (Xr)) && isequal (X, Xr)), ...
                 'Eps alone: not the commands'' own measure, or RelTol the same');

  % Values between steps: an oscillation over many periods in one
  % exponential step, on an output grid and by ivpEval, within 100 units of
  % the command's default RelTol.
  w = 2 * pi;
  tt = linspace (0, 10, 1001);
  exact = [cos(w * tt); -w * sin(w * tt)].';
  runs = {
    'ivpExpoU', {[0 1; -w^2 0], @(t, x) [0; 0]}
    'ivpExpoA', {@(t) [0 1; -w^2 0], @(t) [0; 0]}
    'ivpExpo', {@(t, x) [x(2); -w^2 * x(1)], @(t, x) [0 1; -w^2 0]}
  };
  for i = 1:rows (runs)
    [command, fun] = runs{i, :};
    [~, X] = ivpSolve (command, fun, tt, [1; 0]);
    sol = ivpSolve (command, fun, [0 10], [1; 0]);
    Y = ivpEval (sol, tt).';
    scale = [1, w];
    unit = list(strcmp ({list.name}, command)).solve_reltol;
    tally = check (tally, max (max (abs (X - exact) ./ scale)) / unit < 100, ...
                   '%s: %.3g units off on a grid over whole periods', command, max (max (abs (X - exact) ./ scale)) / unit);
    tally = check (tally, max (max (abs (Y - exact) ./ scale)) / unit < 100, ...
                   '%s: ivpEval %.3g units off over whole periods', command, max (max (abs (Y - exact) ./ scale)) / unit);
  end
  % ivpRK at tight tolerances: the grid within 10 times the steps' error.
  f = @(t, x) [x(2); -x(1)];
  for reltol = [1e-8, 1e-10, 1e-12]
    [t, X] = ivpSolve ('ivpRK', f, [0 20], [1; 0], 'RelTol', reltol, 'Refine', 1);
    at_steps = max (abs (X(:, 1) - cos (t)));
    [t, X] = ivpSolve ('ivpRK', f, linspace (0, 20, 2001), [1; 0], 'RelTol', reltol);
    on_grid = max (abs (X(:, 1) - cos (t)));
    tally = check (tally, on_grid <= 10 * max (at_steps, reltol), ...
                   'ivpRK at RelTol %g: %.3g units on the grid, %.3g at the steps', reltol, on_grid / reltol, at_steps / reltol);
  end

  % NonNegative: the knee problem (its solution goes to 0 at x = 1 and
  % stays there; a method that does not hold it goes below 0).
  knee = @(x, y) ((1 - x) * y - y^2) / 1e-6;
  for c = {'ivpRK', 'ivpStiff'}
    [t, X] = ivpSolve (c{1}, knee, [0 2], 1, 'NonNegative', 1);
    [~, Xr] = ivpSolve (c{1}, knee, [0 2], 1, 'NonNegative', 1, 'Refine', 4);
    [~, Xg] = ivpSolve (c{1}, knee, linspace (0, 2, 777), 1, 'NonNegative', 1);
    sol = ivpSolve (c{1}, knee, [0 2], 1, 'NonNegative', 1);
    Xe = ivpEval (sol, linspace (0, 2, 5001));
    lowest = min ([X(:); Xr(:); Xg(:); sol.y(:); Xe(:)]);
    tally = check (tally, lowest >= 0, '%s NonNegative: an output at %.3g', c{1}, lowest);
    tally = check (tally, sol.y(end) == X(end), '%s NonNegative: sol ends at %.3g, X at %.3g', c{1}, sol.y(end), X(end));
    tally = check (tally, numel (sol.x) <= numel (t), '%s NonNegative: sol holds %d points, [t, X] %d', ...
                   c{1}, numel (sol.x), numel (t));
    tally = check (tally, abs (X(end)) <= 1e-6, '%s NonNegative: ends at %.3g, not 0', c{1}, X(end));
  end
  % ode45's own case: a component held at 0 from the start stays there.
  for c = {'ivpRK', 'ivpStiff'}
    sol = ivpSolve (c{1}, @(t, y) [y(2); (1 - y(1)^2) * y(2) - y(1)], [0 2], [2 0], 'NonNegative', 2);
    tally = check (tally, isequal (sol.y(:, end), [2; 0]), '%s NonNegative: ends at %s, not [2; 0]', ...
                   c{1}, mat2str (sol.y(:, end), 6));
  end
  report ('tolerances', tally);
end

function a = absolute (options, n)
  % ode45's AbsTol for the same run: the one given, or ivpSolve's default.
  k = find (strcmpi (options(1:2:end), 'AbsTol'));
  if (isempty (k))
    a = 1e-6;
  else
    a = options{2 * k};
  end
  a = a .* ones (n, 1);
end

function err = component_error (X, exact)
  % The largest error of each component relative to its largest size.
  err = max (max (abs (X - exact), [], 1) ./ max (abs (exact), [], 1));
end

function fun = linear_fun (command, A)
  % x' = A x in the form each command takes.
  switch (command)
    case 'ivpRK'
      fun = @(t, x) A * x;
    case {'ivpStiff', 'ivpExpo'}
      fun = {@(t, x) A * x, @(t, x) A};
    case 'ivpStiffA'
      fun = {@(x) A * x, @(x) A};
    case 'ivpExpoA'
      fun = {@(t) A, @(t) zeros(rows (A), 1)};
    case 'ivpExpoU'
      fun = {A, @(t, x) zeros(rows (A), 1)};
  end
end

% SPDX-License-Identifier: BSD-3-Clause
