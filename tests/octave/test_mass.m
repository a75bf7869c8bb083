function test_mass (built)
  % ivpSolve with a mass matrix, M x' = f, for ivpStiff and ivpStiffA:
  % Robertson's kinetics as an index-1 DAE (M = diag(1, 1, 0)) to 4e5 and
  % 4e10 against the ODE form, its conservation law held to rounding, on
  % every back end of W and with M(t); the 1-D finite-element heat equation
  % with its consistent sparse M against its exact solution; M(t) problems
  % with known solutions (regular, and singular of the semi-explicit form);
  % the transistor amplifier of the IVP Test Set against its published
  % reference; inconsistent initial values made consistent with a warning,
  % or refused naming the components; events, output times, Refine, sol
  % and ivpEval on a DAE; Octave's own ode15s and ode23s Mass blocks, ported
  % as a table; and the refusals (MvPattern, a state-dependent M, Mass with
  % commands that take none).
  tally = check ();
  if (! all (ismember ({'ivpStiff', 'ivpStiffA'}, built)))
    printf ('mass: needs ivpStiff and ivpStiffA; skipped\n');
    report ('mass', tally);
    return;
  end
  here = fileparts (mfilename ('fullpath'));
  addpath (fullfile (here, '..', '..', 'bench', 'mass'));   % mass_problem: heat, transistor
  state = warning ('off', 'ivp:solve:consistent');
  restore = onCleanup (@() warning (state));

  % Robertson's DAE against the ODE form (x3' = 3e7 x2^2) at a tight
  % tolerance: the components within 100 tolerances of the reference
  % (each against max(|x_i|, AbsTol_i / RelTol), the error test's size),
  % the sum y1 + y2 + y3 = 1 to rounding (1e-10) at every output.
  f = @dae_rob;
  J = @dae_rob_jac;
  ode = @(t, y) [f(t, y)(1:2); 3e7 * y(2)^2];
  rtol = 1e-8;
  atol = [1e-10; 1e-14; 1e-10];
  M = diag ([1 1 0]);
  Ms_rob = sparse (M);
  J_sparse = @(t, y) sparse (J (t, y));
  fa = @(y) f (0, y);
  Ja = @(y) J (0, y);
  for T = [4e5 4e10]
    [~, R] = ivpSolve ('ivpStiff', ode, [0 T], [1; 0; 0], 'RelTol', 1e-12, 'AbsTol', 1e-3 * atol);
    ref = R(end, :)';
    size_i = max (abs (ref), atol / rtol);
    cases = {
      'dense M', {f}, {'Mass', M}
      'dense M, J given', {{f, J}}, {'Mass', M}
      'sparse M, banded W', {{f, J_sparse}}, {'Mass', Ms_rob, 'LinearSolver', 'banded'}
      'sparse M, sparse W', {{f, J_sparse}}, {'Mass', Ms_rob, 'LinearSolver', 'sparse'}
      'M(t)', {{f, J}}, {'Mass', @dae_rob_mass}
      'ivpStiffA', {{fa, Ja}}, {'Mass', M}
    };
    for c = 1:rows (cases)
      command = 'ivpStiff';
      if (strcmp (cases{c, 1}, 'ivpStiffA'))
        command = 'ivpStiffA';
      end
      [t, X, ~, ~, ~, st] = ivpSolve (command, cases{c, 2}{:}, [0 T], [1; 0; 0], 'RelTol', rtol, 'AbsTol', atol, ...
                                      cases{c, 3}{:});
      err = max (abs (X(end, :)' - ref) ./ size_i) / rtol;
      drift = max (abs (sum (X, 2) - 1));
      tally = check (tally, t(end) == T && ! st.failed && err < 100 && drift < 1e-10, ...
                     'Robertson DAE to %g, %s: %.3g tolerances off the ODE form, sum off 1 by %.3g', ...
                     T, cases{c, 1}, err, drift);
    end
  end

  % The finite-element heat equation u_t = u_xx, linear elements on N = 200
  % interior nodes, consistent mass (dx/6) tridiag(1, 4, 1): sin(pi x_i) is
  % an eigenvector of M and K, so the semi-discrete solution is exactly
  % exp(-lambda t) sin(pi x_i), lambda = 6 (1 - cos(pi dx)) / (dx^2 (2 +
  % cos(pi dx))). Every back end within 10 tolerances of it at T = 0.1, and
  % within the spatial error, 2 dx^2 relative, of exp(-pi^2 t) sin(pi x).
  n = 200;
  p = mass_problem ('heat', n);
  dx = 1 / (n + 1);
  lambda = 6 * (1 - cos (pi * dx)) / (dx^2 * (2 + cos (pi * dx)));
  exact = exp (-lambda * p.T) * p.x0;
  continuous = exp (-pi^2 * p.T) * p.x0;
  K = -p.jac (0, p.x0);
  heat_a = @(u) -(K * u);
  heat_cases = {
    'ivpStiff', {p.f, p.jac}, 'sparse'
    'ivpStiff', {p.f, p.jac}, 'banded'
    'ivpStiff', {p.f, p.jac}, 'dense'
    'ivpStiff', {p.f}, 'sparse'                        % J by differences over JPattern
    'ivpStiffA', {heat_a, -K}, 'sparse'                % a constant sparse J
  };
  for c = 1:rows (heat_cases)
    [command, fun, solver] = heat_cases{c, :};
    extra = {};
    if (numel (fun) == 1)
      extra = {'JPattern', K ~= 0};
    end
    [~, X, ~, ~, ~, st] = ivpSolve (command, fun, [0 p.T], p.x0, 'Mass', p.M, 'RelTol', 1e-8, 'AbsTol', 1e-10, ...
                                    'LinearSolver', solver, extra{:});
    err = max (abs (X(end, :)' - exact)) / max (abs (exact));
    space = max (abs (X(end, :)' - continuous)) / max (abs (continuous));
    tally = check (tally, err < 10 * 1e-8 && space < 2 * dx^2 && ! st.failed, ...
                   'heat, %s, %s W: %.3g off the semi-discrete solution, %.3g off the continuous one (dx^2 = %.3g)', ...
                   command, solver, err, space, dx^2);
  end

  % M(t) with known solutions. Regular: M(t) = [2 + sin t, t; 0, 1 + t^2],
  % f = M(t) A x with A a rotation, x = (cos t, -sin t). Singular,
  % semi-explicit: M(t) = diag(1 + t, 0), f = ((1 + t)(-x1), x2 - x1^2),
  % x = (e^-t, e^-2t). Within 100 tolerances at T and on a grid of output
  % times; dM/dt by differences.
  A = [0 1; -1 0];
  Mt = @(t) [2 + sin(t), t; 0, 1 + t^2];
  Ms = @(t) [1 + t, 0; 0, 0];
  f_regular = @(t, x) Mt (t) * (A * x);
  x_regular = @(t) [cos(t); -sin(t)];
  f_singular = @(t, x) [-(1 + t) * x(1); x(2) - x(1)^2];
  x_singular = @(t) [exp(-t); exp(-2 * t)];
  time_cases = {
    'regular M(t)', f_regular, Mt, [1; 0], x_regular
    'singular M(t)', f_singular, Ms, [1; 1], x_singular
  };
  grid = linspace (0, 2, 21);
  for c = 1:rows (time_cases)
    [name, fun, mass, x0, truth] = time_cases{c, :};
    [t, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', fun, grid, x0, 'Mass', mass, 'RelTol', 1e-8, 'AbsTol', 1e-8);
    err = 0;
    for k = 1:numel (t)
      err = max (err, max (abs (X(k, :)' - truth (t(k))) ./ max (abs (truth (t(k))), 1)));
    end
    tally = check (tally, isequal (t(:), grid(:)) && err < 100 * 1e-8 && ! st.failed, ...
                   '%s: %.3g off the solution on the grid', name, err);
  end

  % ivpEval of the singular M(t) problem's solution, between steps too;
  % an M(t) that returns another size during the run ends it naming Mass.
  sol = ivpSolve ('ivpStiff', f_singular, [0 2], [1; 1], 'Mass', Ms, 'RelTol', 1e-8, 'AbsTol', 1e-8);
  at = [0.1, 0.77, 1.5];
  err = max (max (abs (ivpEval (sol, at) - [exp(-at); exp(-2 * at)])));
  tally = check (tally, err < 100 * 1e-8, 'ivpEval of the singular M(t) solution: %.3g off', err);

  % A finite-element-like tridiagonal M(t) (N = 100), returned sparse, on a
  % banded and a sparse W: f = M(t) x*' + A (x - x*) with A the stiff second
  % difference, so that x*(t) = e^-t sin(pi z) + cos(2t + z)/10 solves it.
  % Within 100 tolerances of x* at T on every W, and the banded and sparse
  % runs the dense run's steps: the same count, the states to rounding.
  N = 100;
  z = (1:N)' / (N + 1);
  e = ones (N, 1);
  A = (N + 1)^2 * spdiags ([e, -2 * e, e], -1:1, N, N);
  M_fe = @(t) spdiags ([(1 + 0.2 * cos(t)) / 6 * e, 2 / 3 * (2 + sin(t + z)), (1 + 0.3 * t) / 6 * e], -1:1, N, N);
  x_fe = @(t) exp(-t) * sin(pi * z) + cos(2 * t + z) / 10;
  dx_fe = @(t) -exp(-t) * sin(pi * z) - sin(2 * t + z) / 5;
  f_fe = @(t, x) M_fe (t) * dx_fe (t) + A * (x - x_fe (t));
  runs = struct ();
  for solver = {'dense', 'banded', 'sparse'}
    [t, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', f_fe, [0 1], x_fe (0), 'Mass', M_fe, 'Jacobian', A, ...
                                    'LinearSolver', solver{1}, 'RelTol', 1e-8, 'AbsTol', 1e-8);
    err = max (abs (X(end, :)' - x_fe (1)));
    used = 'dense';    % stats name a banded or sparse W
    if isfield (st, 'linear_solver')
      used = st.linear_solver;
    end
    tally = check (tally, t(end) == 1 && ! st.failed && err < 100 * 1e-8 && strcmp (used, solver{1}), ...
                   'FE-like M(t), %s W: %.3g off x* at T (linear solver %s)', solver{1}, err, used);
    runs.(solver{1}) = struct ('x', X(end, :), 'steps', st.steps);
  end
  for solver = {'banded', 'sparse'}
    r = runs.(solver{1});
    gap = max (abs (r.x - runs.dense.x));
    % rounding: measured 3e-12, a hundredth of the tolerance
    tally = check (tally, r.steps == runs.dense.steps && gap < 1e-10, ...
                   'FE-like M(t), %s W against the dense W: %d steps to %d, states %.3g apart', ...
                   solver{1}, r.steps, runs.dense.steps, gap);
  end
  % 'auto' keeps the structure with M(t) (a sparse W from N = 64), and an
  % M(t) that leaves the pattern later ends the run naming Mass.
  [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', f_fe, [0 0.1], x_fe (0), 'Mass', M_fe, 'Jacobian', A, ...
                                  'RelTol', 1e-6, 'AbsTol', 1e-6);
  tally = check (tally, isfield (st, 'linear_solver') && strcmp (st.linear_solver, 'sparse'), ...
                 'auto with M(t): a sparse W');
  M_leaves = @(t) M_fe (t) + sparse (1, N, t, N, N);
  [got, id] = message_of (@() ivpSolve ('ivpStiff', f_fe, [0 0.1], x_fe (0), 'Mass', M_leaves, 'Jacobian', A, ...
                                        'LinearSolver', 'sparse'));
  tally = check (tally, strcmp (id, 'ivp:solve:result') && ! isempty (strfind (got, 'Mass returned a nonzero entry (1, 100)')), ...
                 'M(t) outside the pattern: %s (%s)', got, id);
  [got, id] = message_of (@() ivpSolve ('ivpStiff', @(t, x) -x, [0 1], [1; 1], 'Mass', @mass_grows));
  tally = check (tally, strncmp (got, 'ivpSolve: Mass must return a 2-by-2 matrix; at t = ', 51) ...
                 && ! isempty (strfind (got, 'it returned a 3-by-3 double array')) && strcmp (id, 'ivp:solve:result'), ...
                 'M(t) of another size during the run: %s [%s]', got, id);

  % The transistor amplifier (IVP Test Set, problem transamp: N = 8, M of
  % rank 5 without zero rows, index 1) to T = 0.2 against the Test Set's
  % reference, within 100 tolerances of its largest component.
  p = mass_problem ('transistor', 8);
  [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', {p.f, p.jac, p.dfdt}, [0 p.T], p.x0, 'Mass', p.M, ...
                                  'RelTol', 1e-6, 'AbsTol', 1e-6);
  err = max (abs (X(end, :)' - p.reference)) / max (abs (p.reference));
  tally = check (tally, err < 100 * 1e-6 && ! st.failed, 'transistor amplifier: %.3g off the reference', err);

  % Inconsistent initial values: the algebraic component made consistent
  % (y3 = 1 - y1 - y2), the differential ones held, with a warning naming
  % it (ivp:solve:consistent); refused where Newton's method cannot
  % (ivp:solve:inconsistent): an equation without a real root, an equation
  % that does not determine its component. MassSingular 'no' skips the check.
  warning ('on', 'ivp:solve:consistent');
  lastwarn ('');
  [~, X] = ivpSolve ('ivpStiff', {f, J}, [0 1], [0.9; 0; 0.5], 'Mass', M);
  [message, id] = lastwarn ();
  tally = check (tally, strcmp (id, 'ivp:solve:consistent') && ! isempty (strfind (message, 'x0(3) from 0.5 to 0.1')) ...
                 && isequal (X(1, 1:2), [0.9 0]) && abs (X(1, 3) - 0.1) < 1e-15, ...
                 'inconsistent x0(3): warned %s [%s], started at %s', message, id, mat2str (X(1, :)));
  lastwarn ('');
  [~, ~] = ivpSolve ('ivpStiff', {f, J}, [0 1], [0.9; 0; 0.1], 'Mass', M);
  tally = check (tally, isempty (lastwarn ()), 'a consistent x0 warned: %s', lastwarn ());
  lastwarn ('');
  [~, X] = ivpSolve ('ivpStiff', {f, J}, [0 1], [0.9; 0; 0.5], 'Mass', M, 'MassSingular', 'no');
  tally = check (tally, isempty (lastwarn ()) && X(1, 3) == 0.5, 'MassSingular ''no'' checked x0: %s', lastwarn ());
  warning ('off', 'ivp:solve:consistent');
  no_root = @(t, y) [-y(1); exp(y(2))];   % Newton's corrections are all -1
  not_determined = @(t, y) [-y(1); y(1) - 2];
  refused = {
    'no real root', no_root, [1; 0], ...
        'ivpSolve: x0 does not satisfy the algebraic equations of M x'' = f (the zero rows of M) at t0 = 0, and Newton''s method on the algebraic components, the differential ones held, did not meet equations 2; give consistent initial values.'
    'not determined', not_determined, [1; 0], ...
        'ivpSolve: the algebraic equations of M x'' = f (the zero rows of M) do not determine the algebraic components x0(2) at t0 = 0 (their Jacobian is singular: a problem of higher index?); give consistent initial values.'
  };
  for c = 1:rows (refused)
    [name, fun, x0, expected] = refused{c, :};
    [got, id] = message_of (@() ivpSolve ('ivpStiff', fun, [0 1], x0, 'Mass', diag ([1 0])));
    tally = check (tally, strcmp (got, expected) && strcmp (id, 'ivp:solve:inconsistent'), ...
                   'inconsistent, %s:\n    expected: %s\n    got:      %s [%s]', name, expected, got, id);
  end

  % Events, output times, Refine, OutputFcn, sol and ivpEval on the DAE as
  % on an ODE: the event y1 = 0.7 where the ODE form has it; the output
  % grid, Refine and ivpEval within tolerances of each other and of the sum
  % y1 + y2 + y3 = 1 (the algebraic component's values between steps);
  % stats as for ivpStiff.
  opts = {'RelTol', 1e-8, 'AbsTol', atol, 'Mass', M};
  half = @(t, y) deal (y(1) - 0.7, 0, -1);
  [~, ~, te_ode] = ivpSolve ('ivpStiff', ode, [0 100], [1; 0; 0], 'RelTol', 1e-8, 'AbsTol', atol, 'Events', half);
  [~, ~, te, xe, ie, st] = ivpSolve ('ivpStiff', {f, J}, [0 100], [1; 0; 0], opts{:}, 'Events', half);
  tally = check (tally, numel (te) == 1 && abs (te - te_ode) < 1e-5 * te_ode && ie == 1 && abs (xe(1) - 0.7) < 1e-7 ...
                 && abs (sum (xe) - 1) < 1e-10, 'event y1 = 0.7 at %s (ODE form %s), state %s', mat2str (te), ...
                 mat2str (te_ode), mat2str (xe));
  tally = check (tally, all (isfield (st, {'steps', 'evaluations', 'fd_evaluations', 'event_evaluations'})) ...
                 && isfield (st.evaluations, 'F') && st.evaluations.F > 0, 'stats of a DAE run');
  sol = ivpSolve ('ivpStiff', {f, J}, [0 100], [1; 0; 0], opts{:});
  times = [0.013, 0.5, 3.7, 22, 71.3];
  at = ivpEval (sol, times);
  [~, G] = ivpSolve ('ivpStiff', {f, J}, [0, times, 100], [1; 0; 0], opts{:});
  G = G(2:end-1, :)';
  off = max (max (abs (at - G) ./ max (abs (G), atol / rtol))) / rtol;
  tally = check (tally, off < 100 && max (abs (sum (at, 1) - 1)) < 1e-9, ...
                 'ivpEval against output times: %.3g tolerances apart, sum off 1 by %.3g', off, max (abs (sum (at, 1) - 1)));
  [t1, X1] = ivpSolve ('ivpStiff', {f, J}, [0 100], [1; 0; 0], opts{:});
  [t3, X3] = ivpSolve ('ivpStiff', {f, J}, [0 100], [1; 0; 0], opts{:}, 'Refine', 3);
  tally = check (tally, numel (t3) == 3 * (numel (t1) - 1) + 1 && isequal (t3(1:3:end), t1) ...
                 && max (abs (sum (X3, 2) - 1)) < 1e-9, 'Refine 3: %d rows from %d steps, sum off 1 by %.3g', ...
                 numel (t3), numel (t1) - 1, max (abs (sum (X3, 2) - 1)));
  count_output ('read');
  [~, ~] = ivpSolve ('ivpStiff', {f, J}, [0 100], [1; 0; 0], opts{:}, 'OutputFcn', @count_output);
  calls = count_output ('read');
  tally = check (tally, calls == numel (t1) + 1, 'OutputFcn called %d times for %d steps', calls, numel (t1) - 1);

  % Octave's ode15s and ode23s Mass blocks, ported: each case's call with
  % its options and its check (Octave's tolerances). Robertson's DAE to 100
  % against ode15s's frefrob; Van der Pol (ode15s's mu = 1, ode23s's 10)
  % to 2 against their fref; Refine, output times and Events as ode15s's
  % blocks check them. A Mass function of (t, y) is given MStateDependence
  % 'none' (ode23s's blocks leave it out: ivpSolve refuses a state-dependent
  % M, below).
  frefrob = [100, 0.617234887614937, 0.000006153591397, 0.382758958793666];
  none = {'MStateDependence', 'none'};
  dense_state = @(t, y) [1, 0, 0; 0, 1, 0; 0, 0, 0];
  sparse_state = @(t, y) sparse ([1, 0, 0; 0, 1, 0; 0, 0, 0]);
  dense_time = @(t) [1, 0, 0; 0, 1, 0; 0, 0, 0];
  jac_sparse = @(t, y) sparse (dae_rob_jac (t, y));
  rob_cases = {
    {'Mass', [1, 0, 0; 0, 1, 0; 0, 0, 0]}
    {'Mass', sparse([1, 0, 0; 0, 1, 0; 0, 0, 0])}
    {'Mass', dense_state}
    {'Mass', sparse_state}
    {'Mass', 'dae_rob_mass'}
    {'Mass', [1, 0, 0; 0, 1, 0; 0, 0, 0], 'Jacobian', 'dae_rob_jac'}
    {'Mass', sparse([1, 0, 0; 0, 1, 0; 0, 0, 0]), 'Jacobian', @dae_rob_jac}
    {'Mass', dense_state, 'Jacobian', @dae_rob_jac}
    {'Mass', sparse_state, 'Jacobian', @dae_rob_jac}
    {'Mass', dense_time, 'Jacobian', @dae_rob_jac}
    {'Mass', 'dae_rob_mass', 'Jacobian', 'dae_rob_jac'}
    {'Mass', [1, 0, 0; 0, 1, 0; 0, 0, 0], 'Jacobian', jac_sparse}
    {'Mass', sparse([1, 0, 0; 0, 1, 0; 0, 0, 0]), 'Jacobian', jac_sparse}
    {'Mass', dense_state, 'Jacobian', jac_sparse}
    {'Mass', sparse_state, 'Jacobian', jac_sparse}
    {'Mass', dense_time, 'Jacobian', jac_sparse}
    {'Mass', @dae_rob_mass, 'Jacobian', jac_sparse}
  };
  for c = 1:numel (rob_cases)
    opt = odeset (none{:}, rob_cases{c}{:});
    for given_by = {'handle', 'name'}
      fun = @dae_rob;
      if (strcmp (given_by{1}, 'name'))
        fun = 'dae_rob';
      end
      [t, y] = ivpSolve ('ivpStiff', fun, [0, 100], [1; 0; 0], opt);
      got = [t(end), y(end, :)];
      tally = check (tally, max (abs (got - frefrob)) < 1e-3, 'ode15s Robertson block %d (f by %s): %s', c, ...
                     given_by{1}, mat2str (got, 6));
    end
  end
  fpol = @(t, y) [y(2); (1 - y(1)^2) * y(2) - y(1)];
  fref15 = [0.32331666704577, -1.83297456798624];
  fpol23 = @(t, y) [y(2); 10 * (1 - y(1)^2) * y(2) - y(1)];
  fref23 = [1.8610687248524305, -0.0753216319179125];
  fmas = @(t, y, varargin) [1, 0; 0, 1];
  fmsa = @(t, y, varargin) sparse ([1, 0; 0, 1]);
  vdp_cases = {
    'ode15s', {'Mass', fmas, 'MStateDependence', 'none'}, 3e-3
    'ode15s', {'Mass', eye(2,2), 'MStateDependence', 'none'}, 3e-3
    'ode15s', {'Mass', speye(2), 'MStateDependence', 'none'}, 3e-3
    'ode15s', {'Mass', fmsa, 'MStateDependence', 'none'}, 3e-3
    'ode23s', {'Mass', fmas, 'MStateDependence', 'none'}, 1e-3
    'ode23s', {'Mass', eye(2,2)}, 1e-3
    'ode23s', {'Mass', sparse(eye(2,2))}, 1e-3
    'ode23s', {'Mass', fmsa, 'MStateDependence', 'none'}, 1e-3
  };
  for c = 1:rows (vdp_cases)
    [peer, options, tol] = vdp_cases{c, :};
    if (strcmp (peer, 'ode15s'))
      [fun, ref] = deal (fpol, fref15);
    else
      [fun, ref] = deal (fpol23, fref23);
    end
    sol = ivpSolve ('ivpStiff', fun, [0 2], [2 0], odeset (options{:}));
    got = [sol.x(end); sol.y(:, end)];
    tally = check (tally, max (abs (got - [2, ref]')) < tol, '%s Van der Pol Mass block %d: %s', peer, c, mat2str (got', 6));
  end
  % ode23s: M = 5, J = -5 constant, x' = t - x + 1 in the form 5 x' = 5 (t - x + 1).
  [vt, vy] = ivpSolve ('ivpStiff', @(t, y) 5 * (t - y + 1), [0 10], 1, odeset ('Mass', 5, 'Jacobian', -5, 'JConstant', 'on'));
  tally = check (tally, max (abs ([vt(end), vy(end)] - [10, exp(-10) + 10])) < 1e-3, 'ode23s Mass 5 block: %s', ...
                 mat2str ([vt(end), vy(end)]));
  % ode15s's Refine blocks: three points a step; ignored with output times.
  opt1 = odeset ('Mass', dense_state, none{:});
  opt2 = odeset ('Refine', 3, 'Mass', dense_state, none{:});
  [t, y] = ivpSolve ('ivpStiff', @dae_rob, [0, 100], [1; 0; 0], opt1);
  [t2, y2] = ivpSolve ('ivpStiff', @dae_rob, [0, 100], [1; 0; 0], opt2);
  tally = check (tally, abs (numel (t2) - 3 * numel (t)) <= 3, 'ode15s Refine block: %d rows against %d', numel (t2), numel (t));
  [t, y] = ivpSolve ('ivpStiff', 'dae_rob', [0, 10, 100], [1; 0; 0], opt1);
  [t2, y2] = ivpSolve ('ivpStiff', 'dae_rob', [0, 10, 100], [1; 0; 0], opt2);
  tally = check (tally, numel (t2) == numel (t), 'ode15s Refine with output times: %d rows against %d', numel (t2), numel (t));
  % ode15s's Events blocks: feve's values jump from [-1, -2] to [1, 3] at
  % t = 10, the second terminal.
  opt = odeset ('Events', @feve, 'Mass', dense_state, none{:});
  sol = ivpSolve ('ivpStiff', @dae_rob, [0, 100], [1; 0; 0], opt);
  tally = check (tally, isfield (sol, 'ie') && isequal (sol.ie(:)', [1, 2]) && isfield (sol, 'xe') && isfield (sol, 'ye') ...
                 && abs (sol.x(end) - 10) < 1, 'ode15s Events block (sol): ie %s, end %g', mat2str (sol.ie), sol.x(end));
  [t, y, te, ye, ie] = ivpSolve ('ivpStiff', @dae_rob, [0, 100], [1; 0; 0], opt);
  tally = check (tally, abs (t(end) - 10) < 1 && max (abs (te - [10; 10])) < 0.5 && isequal (ie, [1; 2]), ...
                 'ode15s Events block (five outputs): te %s, ie %s', mat2str (te), mat2str (ie));

  % The slopes between steps with a constant M: x' itself (M_d x_d' =
  % f_d; the algebraic components from their equations' derivative), so
  % that an output grid costs few calls more than the steps (with secants,
  % the heat equation's grid below cost 200 times its steps' calls, here at
  % most twice). At
  % the mesh: the derivative is M \ f for the heat equation and M x' = f
  % with y1' + y2' + y3' = 0 for Robertson, to rounding; the outputs within
  % 10 tolerances of the exact solution.
  p = mass_problem ('heat', 50);
  hf = p.f;
  hj = p.jac;
  heat = {@(u) hf(0, u), @(u) hj(0, u)};
  grid = linspace (0, p.T, 201);
  dx = 1 / 51;
  lambda = 6 * (1 - cos (pi * dx)) / (dx^2 * (2 + cos (pi * dx)));
  exact = exp (-lambda * grid') * p.x0';
  for storage = {'sparse', 'banded', 'dense'}
    options = {'Mass', p.M, 'RelTol', 1e-6, 'AbsTol', 1e-6, 'LinearSolver', storage{1}};
    [~, ~, ~, ~, ~, alone] = ivpSolve ('ivpStiffA', heat, [0 p.T], p.x0, options{:});
    [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiffA', heat, grid, p.x0, options{:});
    err = max (max (abs (X - exact))) / 1e-6;
    tally = check (tally, st.evaluations.F <= 2 * alone.evaluations.F && err < 10, ...
                   'heat %s: %d calls of F on 201 outputs, %d on the steps (%d); error %.2f tolerances', ...
                   storage{1}, st.evaluations.F, alone.evaluations.F, alone.steps, err);
    sol = ivpSolve ('ivpStiffA', heat, [0 p.T], p.x0, options{:});
    [x, xp] = ivpEval (sol, sol.x);
    want = p.M \ hf (0, x);
    tally = check (tally, max (max (abs (xp - want))) <= 1e-12 * max (abs (want(:))), ...
                   'heat %s: the slopes at the mesh are not M \\ f: %g', storage{1}, max (max (abs (xp - want))));
  end
  for c = 1:3
    options = {{'Mass', M}, {'Mass', Ms_rob, 'LinearSolver', 'sparse'}, {'Mass', Ms_rob, 'LinearSolver', 'banded'}}{c};
    sol = ivpSolve ('ivpStiff', {f, J}, [0 4e5], [1; 0; 0], options{:}, 'RelTol', 1e-6);
    [x, xp] = ivpEval (sol, sol.x(2:end));
    fx = zeros (size (x));
    for k = 1:columns (x)
      fx(:, k) = f (0, x(:, k));
    end
    slope_off = max (abs (xp(1:2, :) - fx(1:2, :)) ./ (abs (fx(1:2, :)) + eps));
    sum_off = abs (sum (xp)) ./ sum (abs (xp(1:2, :)));
    off = max ([slope_off, sum_off]);
    tally = check (tally, off <= 1e-12, 'Robertson''s DAE (case %d): the slopes at the mesh are off by %g', c, off);
    [~, ~, ~, ~, ~, alone] = ivpSolve ('ivpStiff', {f, J}, [0 4e5], [1; 0; 0], options{:}, 'RelTol', 1e-6);
    g = [0, logspace(-4, log10 (4e5), 400)];
    [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', {f, J}, g, [1; 0; 0], options{:}, 'RelTol', 1e-6);
    [~, R] = ivpSolve ('ivpStiff', {ode, @(t, y) [J(t, y)(1:2, :); 0, 6e7 * y(2), 0]}, g, [1; 0; 0], 'RelTol', 1e-11, ...
                       'AbsTol', 1e-16);
    err = max (max (abs (X - R) ./ (1e-6 * abs (R) + 1e-6)));
    tally = check (tally, err < 10 && st.evaluations.F < 4 * alone.evaluations.F, ...
                   'Robertson''s DAE (case %d) on 401 outputs: error %.2f tolerances, %d calls of F, %d on the steps', ...
                   c, err, st.evaluations.F, alone.evaluations.F);
  end

  % stats.evaluations.Mass: every call of M(t), its check at t0 included;
  % none for a constant M.
  for command = {'ivpStiff', 'auto'}
    count_mass ('read');
    [~, ~, ~, ~, ~, st] = ivpSolve (command{1}, @(t, x) [-x(1); x(1) - x(2)], [0 1], [1; 1], 'Mass', @count_mass);
    calls = count_mass ('read');
    tally = check (tally, isfield (st.evaluations, 'Mass') && st.evaluations.Mass == calls && calls > 10, ...
                   '%s: stats.evaluations.Mass against %d calls: %s', command{1}, calls, disp (st.evaluations));
  end
  [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', @(t, x) -x, [0 1], 1, 'Mass', 2);
  tally = check (tally, !isfield (st.evaluations, 'Mass'), 'a constant M has no count: %s', disp (st.evaluations));

  % The automatic call with Mass: the Rosenbrock method alone, from the
  % start (where the look would take the explicit pair, which ignores M)
  % to the end, saying so; no switch.
  cases = {
    @(t, x) -x, [0 1], 1, {'Mass', 2}, @(t) exp (-t / 2)
    @(t, x) -x, [0 1], 1, {'Mass', @(t) 2 + t}, @(t) 2 ./ (2 + t)
  };
  for c = 1:rows (cases)
    [t, X, ~, ~, ~, st] = ivpSolve (cases{c, 1}, cases{c, 2}, cases{c, 3}, odeset (cases{c, 4}{:}));
    want = cases{c, 5} (t);
    tally = check (tally, max (abs (X - want)) < 1e-5 && strcmp (st.start.method, 'ivpStiff') && st.switch_count == 0 ...
                   && strncmp (st.start.reason, 'a mass matrix', 13) && st.method_steps.nonstiff == 0, ...
                   'automatic call with Mass, case %d: error %g, %s: %s', c, max (abs (X - want)), st.start.method, st.start.reason);
  end
  [~, X, ~, ~, ~, st] = ivpSolve ('auto', f, [0 4e10], [1; 0; 0], 'Mass', Ms_rob, 'RelTol', 1e-6);
  tally = check (tally, max (abs (sum (X, 2) - 1)) < 1e-10 && strcmp (st.start.method, 'ivpStiff') && st.switch_count == 0, ...
                 'automatic call on Robertson''s DAE: sum off by %g, %d switches', max (abs (sum (X, 2) - 1)), st.switch_count);

  % Refused by name, with the reason: MvPattern and a state-dependent M;
  % Mass for the commands without mass entries, naming those that take it;
  % M(t) where only a constant M runs.
  anon = @(t, x) -x;
  why = 'a mass matrix that depends on the state, M(t, x), is not supported: ivpSolve takes M constant or M(t) (MStateDependence ''none'')';
  refusals = {
    {'ivpStiff', anon, [0 1], 1, 'Mass', 1, 'MvPattern', sparse(1)}, ['ivpSolve: MvPattern (argument 8) is the pattern of d(M(t, x) v)/dx: ' why '.']
    {'ivpStiff', anon, [0 1], 1, 'Mass', 1, 'MStateDependence', 'weak'}, ['ivpSolve: MStateDependence ''weak'' (argument 8): ' why '.']
    {'ivpStiff', anon, [0 1], 1, odeset('Mass', 1, 'MStateDependence', 'strong')}, ['ivpSolve: MStateDependence ''strong'' (a field of the options, argument 5): ' why '.']
    {'ivpRK', anon, [0 1], 1, 'Mass', 2}, 'ivpSolve: Mass (argument 6): ivpRK takes no mass matrix; ivpStiff and ivpStiffA take M x'' = f (M constant, full or sparse; M(t) with ivpStiff).'
    {'ivpExpo', anon, [0 1], 1, 'Mass', 2}, 'ivpSolve: Mass (argument 6): ivpExpo takes no mass matrix; ivpStiff and ivpStiffA take M x'' = f (M constant, full or sparse; M(t) with ivpStiff).'
    {'Tsit5', anon, [0 1], 1, odeset('Mass', 2)}, 'ivpSolve: Mass (a field of the options, argument 5): Tsit5 takes no mass matrix; ivpStiff and ivpStiffA take M x'' = f (M constant, full or sparse; M(t) with ivpStiff).'
    {'ivpStiffA', @(x) -x, [0 1], 1, 'Mass', @(t) 2}, 'ivpSolve: Mass M(t) makes x'' = f(x) depend on t: ivpStiffA takes a constant mass matrix; use ivpStiff for M(t).'
    {'ivpStiff', anon, [0 1], [1; 1], 'Mass', @(t, x) eye(2)}, 'ivpSolve: Mass (@(t, x) eye (2)) takes (t, x): a mass matrix that depends on the state, M(t, x), is not supported (MStateDependence ''weak'' or ''strong''); if it does not depend on x, give MStateDependence ''none'' (it is then called with x0) or make it M(t).'
    {'ivpStiff', anon, [0 1], [1; 1], 'Mass', eye(3)}, 'ivpSolve: Mass (argument 6) must be a real finite 2-by-2 matrix (full or sparse) or a function M(t).'
    {'ivpStiff', anon, [0 1], [1; 1], 'Mass', @(t) eye(3)}, 'ivpSolve: Mass must return a real finite 2-by-2 matrix; at t = 0 it did not.'
    {'ivpStiff', anon, [0 1], 1, 'MassSingular', 'perhaps'}, 'ivpSolve: MassSingular (argument 6) must be ''yes'', ''no'' or ''maybe''.'
  };
  for c = 1:rows (refusals)
    args = refusals{c, 1};
    [got, id] = message_of (@() ivpSolve (args{:}));
    tally = check (tally, strcmp (got, refusals{c, 2}) && any (strcmp (id, {'ivp:solve:input', 'ivp:solve:result'})), ...
                   'refusal %d:\n    expected: %s\n    got:      %s [%s]', c, refusals{c, 2}, got, id);
  end
  % ivpset takes the Mass options that do not depend on the problem and
  % refuses the others with ivpSolve's reasons.
  [got, id] = message_of (@() ivpset ('MStateDependence', 'strong'));
  tally = check (tally, strcmp (got, ['ivpset: MStateDependence ''strong'' (argument 2): ' why '.']) && strcmp (id, 'ivp:set:input'), ...
                 'ivpset MStateDependence: %s', got);
  o = ivpset ('Mass', speye (2), 'MassSingular', 'no', 'MStateDependence', 'none');
  tally = check (tally, issparse (o.Mass) && strcmp (o.MassSingular, 'no'), 'ivpset Mass');

  report ('mass', tally);
end

function [message, id] = message_of (run)
  message = '(no error)';
  id = '';
  try
    [~] = run ();   % an output, so that no run draws (no graphics in some builds)
  catch err
    message = err.message;
    id = err.identifier;
  end
end

function out = count_output (t, x, flag)
  % An output function that counts its calls; count_output('read') gives
  % the count and starts it again.
  persistent calls
  if (isempty (calls))
    calls = 0;
  end
  if (ischar (t))
    out = calls;
    calls = 0;
    return;
  end
  calls = calls + 1;
  out = false;
end

function m = count_mass (t)
  % M(t) = diag(1 + t, 1), counting its calls; count_mass('read') gives
  % the count and starts it again.
  persistent calls
  if (isempty (calls))
    calls = 0;
  end
  if (ischar (t))
    m = calls;
    calls = 0;
    return;
  end
  calls = calls + 1;
  m = diag ([1 + t, 1]);
end

function m = mass_grows (t)
  % A mass matrix of 2 by 2 until t = 1/2, of 3 by 3 after.
  if (t < 0.5)
    m = eye (2);
  else
    m = ones (3);
  end
end

function [val, isterminal, direction] = feve (t, y)
  % ode15s's test events: the values jump through zero at t = 10.
  isterminal = [0, 1];
  if (t < 1e1)
    val = [-1, -2];
  else
    val = [1, 3];
  end
  direction = [1, 0];
end

% SPDX-License-Identifier: BSD-3-Clause
