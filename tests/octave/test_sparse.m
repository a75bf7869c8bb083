function test_sparse (built)
  % ivpSolve with the structure of df/dx, for ivpStiff and ivpStiffA: W
  % banded or sparse against dense on the same problems (the same method:
  % the same steps, the results within rounding of each other), the back
  % end each kind of structure chooses and LinearSolver, a sparse Jacobian
  % function, a constant sparse Jacobian and JPattern alone against exact
  % solutions, CheckJacobian over the column groups (its cost and what it
  % catches: a wrong entry, a pattern that misses one), a Jacobian's entry
  % outside the pattern and results of the wrong size refused with
  % ivpSolve's messages, a NaN Jacobian failing as on the dense path, and
  % ivpEval over a sparse run.
  tally = check ();
  if (! all (ismember ({'ivpStiff', 'ivpStiffA'}, built)))
    printf ('sparse: needs ivpStiff and ivpStiffA; skipped\n');
    report ('sparse', tally);
    return;
  end
  solvers = {'dense', 'banded', 'sparse'};

  % The 1-D Brusselator (N = 200, a band of 5 diagonals) and the 2-D
  % problem (N = 100, a band of 21, 5 entries a row): the three back ends
  % with the analytic sparse Jacobian and with JPattern alone take the same
  % steps and end within a few rounding units of the state's size (the LU
  % of each rounds differently), under the commands' own measure (Eps) and
  % under ode45's test per component (RelTol, AbsTol: each component's
  % scale set anew before each step, with W banded or sparse as with W dense).
  [bru, bru_j, bru_x0, bru_p] = brusselator (200);
  [heat, heat_j, heat_x0, heat_p] = heat2d (10);
  cases = {'Brusselator', bru, bru_j, bru_x0, bru_p, 10; '2-D', heat, heat_j, heat_x0, heat_p, 1};
  tests = {{'Eps', 1e-6}, {'RelTol', 1e-5, 'AbsTol', 1e-8}};
  for c = 1:rows (cases)
    [name, f, j, x0, p, T] = cases{c, :};
    for given = {'J', 'JPattern'}
      for t = 1:numel (tests)
        if (strcmp (given{1}, 'J'))
          args = [{{f, j}, [0 T], x0}, tests{t}];
        else
          args = [{f, [0 T], x0}, tests{t}, {'JPattern', p}];
        end
        [~, Xd, ~, ~, ~, sd] = ivpSolve ('ivpStiff', args{:}, 'LinearSolver', 'dense');
        for s = 2:3
          [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', args{:}, 'LinearSolver', solvers{s});
          off = max (abs (X(end, :) - Xd(end, :))) / max (abs (Xd(end, :)));
          tally = check (tally, st.steps == sd.steps && off < 1e-10 && strcmp (st.linear_solver, solvers{s}), ...
                         '%s, %s, %s, %s: %d steps (dense %d), end %.3g off dense', name, given{1}, ...
                         tests{t}{1}, solvers{s}, st.steps, sd.steps, off);
        end
      end
    end
  end
  % ivpStiffA, x' = f(x), the same.
  fa = @(x) bru (0, x);
  ja = @(x) bru_j (0, x);
  [~, Xd, ~, ~, ~, sd] = ivpSolve ('ivpStiffA', {fa, ja}, [0 10], bru_x0, 'Eps', 1e-6, 'LinearSolver', 'dense');
  for s = 2:3
    [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiffA', {fa, ja}, [0 10], bru_x0, 'Eps', 1e-6, 'LinearSolver', solvers{s});
    off = max (abs (X(end, :) - Xd(end, :))) / max (abs (Xd(end, :)));
    tally = check (tally, st.steps == sd.steps && off < 1e-10, 'ivpStiffA, %s: %d steps (dense %d), end %.3g off', ...
                   solvers{s}, st.steps, sd.steps, off);
  end

  % The back end each structure chooses: dense below N = 64 and for a full
  % Jacobian at any N, else sparse;
  % LinearSolver overrides; factorisations counted for sparse (every try
  % one: at least the steps).
  full_j = @(t, x) full (bru_j (t, x));
  [s60, s60j, x60] = brusselator (60);
  choices = {
    'N = 60, sparse J',      {'ivpStiff', {s60, s60j}, [0 1], x60},            'dense'
    'N = 200, sparse J',     {'ivpStiff', {bru, bru_j}, [0 1], bru_x0},        'sparse'
    'N = 200, full J',       {'ivpStiff', {bru, full_j}, [0 1], bru_x0},       'dense'
    'N = 200, full logical JPattern', {'ivpStiff', bru, [0 1], bru_x0, 'JPattern', full(bru_p)}, 'sparse'
    'N = 200, sparse numeric JPattern', {'ivpStiff', bru, [0 1], bru_x0, 'JPattern', double(bru_p)}, 'sparse'
    'N = 200, no structure', {'ivpStiff', bru, [0 1], bru_x0},                 'dense'
    '2-D N = 100, sparse J', {'ivpStiff', {heat, heat_j}, [0 1], heat_x0},     'sparse'
    'N = 200, forced dense', {'ivpStiff', {bru, bru_j}, [0 1], bru_x0, 'LinearSolver', 'dense'}, 'dense'
    'N = 60, forced sparse', {'ivpStiff', {s60, s60j}, [0 1], x60, 'LinearSolver', 'Sparse'}, 'sparse'
    'N = 200, full J, forced banded', {'ivpStiff', {bru, full_j}, [0 1], bru_x0, 'LinearSolver', 'banded'}, 'banded'
  };
  for c = 1:rows (choices)
    [~, ~, ~, ~, ~, st] = ivpSolve (choices{c, 2}{:});
    chosen = 'dense';
    if (isfield (st, 'linear_solver'))
      chosen = st.linear_solver;
    end
    tally = check (tally, strcmp (chosen, choices{c, 3}), '%s: %s, expected %s', choices{c, 1}, chosen, choices{c, 3});
    if (strcmp (chosen, 'sparse'))
      tally = check (tally, numel (st.factorisations) == 2 && sum (st.factorisations) >= st.steps && ...
                            st.factorisations(1) >= 1, '%s: factorisations [%s] for %d steps', choices{c, 1}, ...
                     num2str (st.factorisations), st.steps);
    end
  end
  % The dense path keeps its stats as they were.
  [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', {s60, s60j}, [0 1], x60);
  tally = check (tally, ! isfield (st, 'linear_solver') && ! isfield (st, 'factorisations'), 'dense stats have new fields');

  % Exact solutions: x' = A x with a constant sparse A (tridiagonal,
  % N = 100), given as the option Jacobian and in the cell, as a function
  % returning it, and by differences over JPattern: the end state against
  % expm within the tolerance.
  n = 100;
  A = spdiags ([ones(n, 1), -2.5 * ones(n, 1), ones(n, 1)], -1:1, n, n) * 5;
  x0 = sin (pi * (1:n)' / (n + 1)) + 0.1;
  exact = expm (full (A)) * x0;
  lin = @(t, x) A * x;
  runs = {
    'constant sparse J option', {'ivpStiff', lin, [0 1], x0, 'Jacobian', A}
    'constant sparse J in the cell', {'ivpStiff', {lin, A}, [0 1], x0}
    'sparse J function', {'ivpStiff', {lin, @(t, x) A}, [0 1], x0}
    'JPattern alone', {'ivpStiff', lin, [0 1], x0, 'JPattern', A ~= 0}
    'ivpStiffA, constant sparse J', {'ivpStiffA', {@(x) A * x, A}, [0 1], x0}
  };
  for c = 1:rows (runs)
    sol = ivpSolve (runs{c, 2}{:}, 'Eps', 1e-8);
    err = max (abs (sol.y(:, end) - exact)) / max (abs (exact));
    tally = check (tally, err < 1e-6 && strcmp (sol.stats.linear_solver, 'sparse') || ...
                          err < 1e-6 && strcmp (sol.stats.linear_solver, 'banded'), ...
                   '%s: error %.3g, %s', runs{c, 1}, err, sol.stats.linear_solver);
    % The solution keeps the constant Jacobian sparse, and ivpEval over it
    % agrees with a run onto those times.
    given = sol.idata.request.functions{2};
    tally = check (tally, ! (isnumeric (given) && ! isempty (given) && ! issparse (given)), ...
                   '%s: the constant Jacobian was made full', runs{c, 1});
  end
  sol = ivpSolve ('ivpStiff', {lin, A}, [0 1], x0, 'Eps', 1e-8, 'LinearSolver', 'sparse');
  grid = linspace (0, 1, 7);
  [~, Xg] = ivpSolve ('ivpStiff', {lin, A}, grid, x0, 'Eps', 1e-8, 'LinearSolver', 'sparse');
  tally = check (tally, max (max (abs (ivpEval (sol, grid).' - Xg))) < 1e-7, 'ivpEval of a sparse run off its grid');

  % CheckJacobian over the column groups: a handful of calls of F at
  % N = 200 (the dense check takes 2N = 400), silent on a right Jacobian,
  % naming a wrong entry, and naming an entry that JPattern misses.
  [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', {bru, bru_j}, [0 1], bru_x0);
  tally = check (tally, st.check_evaluations > 0 && st.check_evaluations <= 12, ...
                 'CheckJacobian on the band: %d calls of F', st.check_evaluations);
  lastwarn ('');
  wrong = @(t, x) bru_j (t, x) + sparse (5, 6, 1, 200, 200);
  [~, ~] = ivpSolve ('ivpStiff', {bru, wrong}, [0 0.1], bru_x0);
  [text, id] = lastwarn ();
  tally = check (tally, strcmp (id, 'ivp:solve:jacobian') && ! isempty (strfind (text, 'entry (5, 6) is 2.40')), ...
                 'a wrong sparse entry: %s', text);
  missing = bru_p;
  missing(3, 1) = false;
  missing(1, 3) = false;
  lastwarn ('');
  [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', bru, [0 0.01], bru_x0, 'JPattern', missing);
  [text, id] = lastwarn ();
  tally = check (tally, strcmp (id, 'ivp:solve:jacobian') && ! isempty (strfind (text, 'misses a nonzero')) && ...
                        any (! cellfun (@isempty, regexp (text, {'entry \(3, 1\)', 'entry \(1, 3\)', 'row [13]:'}))) && ...
                        st.check_evaluations <= 12 + 2 * 10, ...
                 'a pattern that misses an entry: %s (%d calls)', text, st.check_evaluations);
  lastwarn ('');
  [~, ~] = ivpSolve ('ivpStiff', {bru, bru_j}, [0 0.01], bru_x0, 'JPattern', missing, 'LinearSolver', 'banded');
  [text, id] = lastwarn ();
  tally = check (tally, strcmp (id, 'ivp:solve:jacobian') && ! isempty (strfind (text, 'misses a nonzero')), ...
                 'a pattern that misses an entry of J: %s', text);
  % JPattern alone, exact, at x0 = 0 (the 2-D problem at N = 1024, the
  % Brusselator at N = 200): silent at every tolerance, though the run's
  % own differences there move x by Eps 2^-26 alone and round off in f
  % beyond the check's measure; and one entry taken out of the 2-D pattern
  % is still named by its row and column.
  [heat, ~, heat_x0, heat_p] = heat2d (32);
  exact = {'2-D', heat, heat_x0, heat_p; 'Brusselator', bru, bru_x0, bru_p};
  tolerances = {{'Eps', 1e-6}, {'Eps', 1e-12}, {'RelTol', 1e-6, 'AbsTol', 1e-6}};
  for c = 1:rows (exact)
    for k = 1:numel (tolerances)
      lastwarn ('');
      [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', exact{c, 2}, [0 1e-3], exact{c, 3}, tolerances{k}{:}, ...
                                      'JPattern', exact{c, 4});
      [text, id] = lastwarn ();
      tally = check (tally, isempty (id) && st.check_evaluations > 0, ...
                     'exact JPattern, %s, %s %g: %s (%d calls)', exact{c, 1}, tolerances{k}{1:2}, text, ...
                     st.check_evaluations);
    end
  end
  missing = heat_p;
  missing(610, 642) = false;
  for k = 1:numel (tolerances)
    lastwarn ('');
    [~, ~] = ivpSolve ('ivpStiff', heat, [0 1e-3], heat_x0, tolerances{k}{:}, 'JPattern', missing);
    [text, id] = lastwarn ();
    tally = check (tally, strcmp (id, 'ivp:solve:jacobian') && ! isempty (strfind (text, 'give entry (610, 642) = 1089,')), ...
                   '2-D pattern without (610, 642), %s %g: %s', tolerances{k}{1:2}, text);
  end

  % Refusals with ivpSolve's messages: a result of the wrong size, sparse
  % or full; a nonzero outside the pattern of a sparse W; LinearSolver not
  % one of its values, for a command without the forms, without a structure.
  label = @(fn) sprintf ('fun{2} (FJ, %s)', fn);
  short = @(t, x) sparse (199, 200);
  outside = @(t, x) bru_j (t, x) + sparse (1, 200, 1, 200, 200);
  refusals = {
    'sparse J of the wrong size', {{bru, short}, [0 1], bru_x0, 'LinearSolver', 'sparse', 'JPattern', bru_p}, ...
      ['ivpSolve: ' label('@(t, x) sparse (199, 200)') ' must return a 200-by-200 matrix; at t = 0 it returned a 199-by-200 double array.']
    'sparse J of the wrong size, auto', {{bru, short}, [0 1], bru_x0}, ...
      ['ivpSolve: ' label('@(t, x) sparse (199, 200)') ' must return a 200-by-200 matrix; at t = 0 it returned a 199-by-200 double array.']
    'an entry outside JPattern', {{bru, outside}, [0 1], bru_x0, 'JPattern', bru_p, 'LinearSolver', 'sparse', 'CheckJacobian', false}, ...
      ['ivpSolve: ' label('@(t, x) bru_j (t, x) + sparse (1, 200, 1, 200, 200)') ' returned a nonzero entry (1, 200) = 1 at t = 0 outside the sparsity pattern that the run factors (JPattern); give JPattern with every entry that can be nonzero.']
    'LinearSolver not known', {bru, [0 1], bru_x0, 'LinearSolver', 'lu'}, ...
      'ivpSolve: LinearSolver (argument 6) must be ''auto'', ''dense'', ''banded'' or ''sparse''.'
    'LinearSolver without a structure', {bru, [0 1], bru_x0, 'LinearSolver', 'banded'}, ...
      'ivpSolve: LinearSolver ''banded'' needs the structure of df/dx: give JPattern, or a Jacobian (a function or a matrix).'
  };
  for c = 1:rows (refusals)
    tally = expect_error (tally, refusals{c, 1}, refusals{c, 3}, 2, 'ivpSolve', [{'ivpStiff'}, refusals{c, 2}]);
  end
  tally = expect_error (tally, 'LinearSolver for ivpRK', ...
                        'ivpSolve: LinearSolver ''sparse'' needs a command with banded and sparse forms (ivpStiff, ivpStiffA); ivpRK has none.', ...
                        2, 'ivpSolve', {'ivpRK', bru, [0 1], bru_x0, 'LinearSolver', 'sparse'});

  % A Jacobian of NaNs makes every W unusable: each back end fails on the
  % first step with the same warning, as the dense one does.
  nan_j = @(t, x) bru_j (t, x) * NaN;
  messages = cell (1, 3);
  warning ('off', 'ivp:solve:failed', 'local');
  for s = 1:3
    [~, ~, ~, ~, ~, st] = ivpSolve ('ivpStiff', {bru, nan_j}, [0 1], bru_x0, 'LinearSolver', solvers{s}, ...
                                    'CheckJacobian', false, 'JPattern', bru_p);
    messages{s} = st.message;
    tally = check (tally, st.failed && st.t_reached == 0, 'NaN Jacobian, %s: failed %d at %g', solvers{s}, ...
                   st.failed, st.t_reached);
  end
  tally = check (tally, isequal (messages{1}, messages{2}, messages{3}), 'NaN Jacobian: the messages differ');

  report ('sparse', tally);
end

function [f, j, x0, p] = brusselator (n)
  % The 1-D Brusselator on n/2 points (bench/problems' brusselator_rhs and
  % brusselator_jac).
  m = n / 2;
  f = @brusselator_rhs;
  j = @brusselator_jac;
  x0 = reshape ([1 + sin(2 * pi * (1:m) / (m + 1)); 3 * ones(1, m)], [], 1);
  p = brusselator_jac (0, x0 + 0.1) ~= 0;
end

function [f, j, x0, p] = heat2d (m)
  % u_t = Laplace (u) + 1 / (1 + u^2) on an m-by-m grid, u = 0 on the
  % boundary and at t = 0.
  e = ones (m, 1);
  L1 = spdiags ([e, -2 * e, e], -1:1, m, m) * (m + 1)^2;
  L = kron (speye (m), L1) + kron (L1, speye (m));
  f = @(t, x) L * x + 1 ./ (1 + x.^2);
  j = @(t, x) L + spdiags (-2 * x ./ (1 + x.^2).^2, 0, m^2, m^2);
  x0 = zeros (m^2, 1);
  p = L ~= 0 | speye (m^2);
end

% SPDX-License-Identifier: BSD-3-Clause
