function command_corpus (file, baseline)
  % A recorded corpus of command calls: every command on a table of problems,
  % tolerances, starting steps and step limits (forwards, backwards, T equal
  % to T0, failures, runs that make no progress) and on wrong inputs and
  % wrong results, each with what it returned (both outputs, bit for bit) or
  % the message it raised, and the number of evaluations of each user
  % function. A change to the frame or the tables must leave all of it as it
  % was:
  %   command_corpus ('before.mat')                 on the build before
  %   command_corpus ('after.mat', 'before.mat')    on the build after: compares
  % Run from a folder where the modules, tests/octave and its fixtures are on
  % the path.
  global IVP_CORPUS_COUNTS IVP_CORPUS_NAMES IVP_BAD_RESULT
  IVP_BAD_RESULT = [1; 2];
  calls = corpus_calls ();
  results = cell (numel (calls), 1);
  for i = 1:numel (calls)
    c = calls{i};
    IVP_CORPUS_NAMES = c.names;
    IVP_CORPUS_COUNTS = zeros (1, numel (c.names));
    r = struct ('x', [], 'h', [], 'message', '', 'counts', []);
    started = tic;
    try
      if (c.nout == 2)
        [r.x, r.h] = feval (c.command, c.args{:});
      else
        r.x = feval (c.command, c.args{:});
      end
    catch err
      r.message = err.message;
    end
    r.counts = IVP_CORPUS_COUNTS;
    results{i} = r;
    if (toc (started) > 5)
      printf ('  call %d (%s, %s) took %.0f s\n', i, c.command, c.what, toc (started));
      fflush (stdout);
    end
  end
  save ('-binary', file, 'results');
  printf ('corpus: %d calls recorded in %s\n', numel (calls), file);
  if (nargin < 2)
    return;
  end
  before = load (baseline).results;
  differ = 0;
  for i = 1:numel (calls)
    a = before{i};
    b = results{i};
    same = isequal (size (a.x), size (b.x)) && all (typecast (a.x(:), 'uint64') == typecast (b.x(:), 'uint64')) ...
           && isequal (size (a.h), size (b.h)) && all (typecast (a.h(:), 'uint64') == typecast (b.h(:), 'uint64')) ...
           && strcmp (a.message, b.message) && isequal (a.counts, b.counts);
    if (! same)
      differ += 1;
      printf ('  differs: call %d, %s (%s)\n', i, calls{i}.command, calls{i}.what);
    end
  end
  printf ('corpus: %d of %d calls differ from %s\n', differ, numel (calls), baseline);
  if (differ > 0)
    error ('corpus: the commands changed');
  end
end

function calls = corpus_calls ()
  % The wrappers ivp_corpus_f1 .. count each named function's calls.
  calls = {};
  problems = corpus_problems ();
  for p = 1:numel (problems)
    pr = problems{p};
    span = pr.t1 - pr.t0;
    for eps_tol = [1e-4, 1e-9]
      for start = [1, 1e-3]
        for limits = {[1e-12, 1], [0, Inf], [1e-3, 0.1]}
          h = start * span;
          lim = limits{1};
          args = [pr.lead, {pr.t0, pr.t1, pr.x0, h, lim(1) * abs(span), lim(2) * abs(span), eps_tol, pr.p}];
          calls{end+1} = entry (pr.command, pr.names, args, 2, sprintf ('%s eps %g H %g limits %s', pr.what, eps_tol, h, mat2str (lim)));
        end
      end
    end
    % Backwards from T to T0, with the state reached.
    back = [pr.lead, {pr.t1, pr.t0, pr.x0, span, 1e-12 * abs(span), abs(span), 1e-6, pr.p}];
    calls{end+1} = entry (pr.command, pr.names, back, 1, sprintf ('%s backwards', pr.what));
    % T equal to T0, a first step longer than the interval, P = 0 and large.
    calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t0, pr.x0, 0.1, 0, 1, 1e-8, pr.p}], 2, [pr.what ' T = T0']);
    calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t1, pr.x0, 1e3, 0, 1e3, 1e-8, 0}], 2, [pr.what ' P 0']);
    calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t1, pr.x0, 0.3, 1e-14, 1, 1e-8, 1e10}], 2, [pr.what ' P 1e10']);
    % Failures and runs that make no progress.
    calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t1, pr.x0, 0.5, 0.4, 1, 1e-14, 1}], 2, [pr.what ' floor fails']);
    % A Rosenbrock run whose steps may not grow (Hmax 0), or that no step can
    % satisfy with no floor (eps 0, Hmin 0), goes on for many minutes.
    if (! strncmp (pr.command, 'ivpStiff', 8))
      calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t1, pr.x0, 0.5, 1e-12, 0, 1e-8, 1}], 2, [pr.what ' Hmax 0']);
      calls{end+1} = entry (pr.command, pr.names, [pr.lead, {pr.t0, pr.t1, pr.x0, 0.5, 0, 1, 0, 1}], 2, [pr.what ' eps 0']);
    end
  end
  % Wrong inputs and wrong results: every command, the fixtures of the
  % message suites.
  for c = command_table ({'ivpRK', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'ivpStiff', 'ivpStiffA'})
    ok = valid_inputs (c, 3);
    calls{end+1} = entry (c.name, {}, ok, 2, 'valid');
    calls{end+1} = entry (c.name, {}, ok(1:end-1), 1, 'an input short');
    calls{end+1} = entry (c.name, {}, ok, 3, 'three outputs');
    for p = 1:numel (ok)
      for bad = {'abc', [1 2], zeros(0, 1), NaN, Inf, 1i, int8(3), single(2), true, {1}, repmat('a', 1, 300)}
        args = ok;
        args{p} = bad{1};
        calls{end+1} = entry (c.name, {}, args, 1, sprintf ('input %d', p));
      end
    end
    for j = 1:numel (c.labels)
      for bad = {'u_bad', 'u_complex', 'u_int', 'u_single', 'u_sparse', 'u_fails', 'no_such_function'}
        args = ok;
        args{c.first_function + j - 1} = bad{1};
        calls{end+1} = entry (c.name, {}, args, 1, sprintf ('function %d is %s', j, bad{1}));
      end
    end
  end
end

function c = entry (command, names, args, nout, what)
  c = struct ('command', command, 'names', {names}, 'args', {args}, 'nout', nout, 'what', what);
end

function problems = corpus_problems ()
  % Each problem's user functions go through counting wrappers
  % (ivp_corpus_f<k> calls the k-th name and counts it).
  n = 8;
  x0 = sin ((1:n)' / 3);
  problems = {
    pr('ivpRK', 'decay', {'u_vec_tx'}, {}, 0, 2, x0, 1)
    pr('ivpRK', 'Kepler', {'u_kepler'}, {}, 0, 2 * pi, [0.5; 0; 0; sqrt(3)], 1)
    pr('ivpRK', 'Arenstorf', {'arenstorf_rhs'}, {}, 0, 1, [0.994; 0; 0; -2.00158510637908252240537862224], 1)
    pr('ivpExpo', 'reaction-diffusion', {'rd_f', 'rd_jac'}, {}, 0, 1, x0, 1)
    pr('ivpExpoU', 'reaction-diffusion', {'rd_g'}, {rd_matrix(n)}, 0, 1, x0, 1)
    pr('ivpExpoA', 'varying coefficients', {'tv_a', 'tv_b'}, {}, 0, 2, [1; -1], 1)
    pr('ivpStiff', 'Van der Pol', {'vdp_rhs', 'vdp_jacobian', 'vdp_time'}, {}, 0, 100, [2; 0], 1)
    pr('ivpStiffA', 'Robertson', {'robertson_rhs', 'robertson_jacobian'}, {}, 0, 40, [1; 0; 0], 1e-3)
  };
end

function p = pr (command, what, names, matrix, t0, t1, x0, threshold)
  lead = matrix;
  for k = 1:numel (names)
    lead{end+1} = sprintf ('ivp_corpus_f%d', k);
  end
  p = struct ('command', command, 'what', what, 'names', {names}, 'lead', {lead}, 't0', t0, 't1', t1, ...
              'x0', x0, 'p', threshold);
end

% SPDX-License-Identifier: BSD-3-Clause
