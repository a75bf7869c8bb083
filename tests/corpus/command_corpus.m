function command_corpus (file)
  % command_corpus (FILE) calls the six commands and writes one line per call
  % to FILE: the inputs, then the number of calls of each user function and
  % both outputs bit for bit, or the message's identifier and text. The calls:
  %   grid      N = 1, 3, 7; T0 from 0 to 1e15; T above, below and at T0; H
  %             from 0.01 to 1, 0 and NaN; four sets of Hmin, Hmax, eps, P
  %   sizes     N = 1 to 64 across the sizes where the BLAS kernels change
  %             their blocking; eps 1e-4 and 1e-10; P 0, 1 and 1e10; from 0
  %             to 1 and from 1 back to 0.75
  %   problems  classic problems over tolerances, first steps and limits,
  %             backwards, T = T0, failures and runs that make no progress
  %   wrong     wrong inputs and wrong results of the user functions
  % Run it on two builds and compare the files with compare_corpus
  % (run_corpus.sh does both). Needs tests/corpus, tests/octave, its
  % fixtures and examples/ on the path.
  global CORPUS_N IVP_BAD_RESULT
  IVP_BAD_RESULT = [1; 2];
  fid = fopen (file, 'w');
  closer = onCleanup (@() fclose (fid));
  % The user functions are called through wrappers that count their calls,
  % cc_u<k> for the k-th: written here into a folder of their own.
  folder = tempname ();
  mkdir (folder);
  for k = 1:3
    w = fopen (fullfile (folder, sprintf ('cc_u%d.m', k)), 'w');
    fprintf (w, ['function y = cc_u%d (varargin)\n  global CORPUS_COUNTS CORPUS_NAMES\n' ...
                 '  CORPUS_COUNTS(%d) = CORPUS_COUNTS(%d) + 1;\n  y = feval (CORPUS_NAMES{%d}, varargin{:});\nend\n'], ...
             k, k, k, k);
    fclose (w);
  end
  addpath (folder);
  remover = onCleanup (@() remove_wrappers (folder));
  names = {'ivpRK', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'ivpStiff', 'ivpStiffA'};
  count = 0;

  t0s = [0, 0.1, 3.7, -2.5, 1000.1, 1.7e9, 1e15];
  limits = [0, 10, 1e-6, 1; 1e-6, 1, 1e-10, 1; 0, 0.05, 1e-8, 0; 0, Inf, 0, 1];  % Hmin, Hmax, eps, P
  for c = 1:numel (names)
    for n = [1, 3, 7]
      CORPUS_N = n;
      [lead, used] = corpus_problem (names{c}, n);
      x0 = 1 + 0.5 * (0:n-1)';
      for t0 = t0s
        for span = [1, -1.5, 0]
          for h = [0.01, 0.3, 1, 0, NaN]
            for k = 1:size (limits, 1)
              given = cellstr (num2hex ([t0; t0 + span; h; limits(k, :)']));
              what = sprintf ('n=%d t0=%s t=%s h=%s hmin=%s hmax=%s eps=%s p=%s', n, given{:});
              args = [lead, {t0, t0 + span, x0, h}, num2cell(limits(k, :))];
              write_call (fid, names{c}, used, args, 2, what, sprintf ('%s_t0=%g', names{c}, t0));
              count = count + 1;
            end
          end
        end
      end
    end
  end

  for c = 1:numel (names)
    for n = [1, 2, 3, 8, 16, 17, 33, 64]
      CORPUS_N = n;
      [lead, used] = corpus_problem (names{c}, n);
      x0 = sin ((1:n)' / 3) + 0.1;
      for eps_tol = [1e-4, 1e-10]
        for p = [0, 1, 1e10]
          what = sprintf ('n=%d eps=%g p=%g', n, eps_tol, p);
          write_call (fid, names{c}, used, [lead, {0, 1, x0, 1, 1e-12, 1, eps_tol, p}], 2, ...
                      [what ' forward'], [names{c} '_sizes']);
          % Back only to 0.75: backwards the decaying modes grow (e^45 per
          % unit of time at N = 64).
          write_call (fid, names{c}, used, [lead, {1, 0.75, x0, 0.1, 1e-12, 1, eps_tol, p}], 2, ...
                      [what ' backward'], [names{c} '_sizes']);
          count = count + 2;
        end
      end
    end
  end

  problems = classic_problems ();
  for k = 1:numel (problems)
    pr = problems{k};
    group = [pr.command '_problems'];
    span = pr.t1 - pr.t0;
    for eps_tol = [1e-4, 1e-9]
      for start = [1, 1e-3]
        for lim = {[1e-12, 1], [0, Inf], [1e-3, 0.1]}
          h = start * span;
          args = [pr.lead, {pr.t0, pr.t1, pr.x0, h, lim{1}(1) * abs(span), lim{1}(2) * abs(span), eps_tol, pr.p}];
          what = sprintf ('%s eps %g H %g limits %s', pr.what, eps_tol, h, mat2str (lim{1}));
          write_call (fid, pr.command, pr.names, args, 2, what, group);
          count = count + 1;
        end
      end
    end
    runs = {
      % T0, T, H, Hmin, Hmax, eps, P, outputs, what
      pr.t1, pr.t0, span, 1e-12 * abs(span), abs(span), 1e-6, pr.p, 1, 'backwards'
      pr.t0, pr.t0, 0.1, 0, 1, 1e-8, pr.p, 2, 'T = T0'
      pr.t0, pr.t1, 1e3, 0, 1e3, 1e-8, 0, 2, 'P 0'
      pr.t0, pr.t1, 0.3, 1e-14, 1, 1e-8, 1e10, 2, 'P 1e10'
      pr.t0, pr.t1, 0.5, 0.4, 1, 1e-14, 1, 2, 'floor fails'
      pr.t0, pr.t1, 0.5, 1e-12, 0, 1e-8, 1, 2, 'Hmax 0'
      pr.t0, pr.t1, 0.5, 0, 1, 0, 1, 2, 'eps 0'
    };
    % A Rosenbrock run whose steps may not grow (Hmax 0), or that no step can
    % satisfy with no floor (eps 0, Hmin 0), goes on for many minutes.
    if strncmp (pr.command, 'ivpStiff', 8)
      runs = runs(1:end-2, :);
    end
    for r = 1:size (runs, 1)
      args = [pr.lead, {runs{r, 1}, runs{r, 2}, pr.x0}, runs(r, 3:7)];
      write_call (fid, pr.command, pr.names, args, runs{r, 8}, [pr.what ' ' runs{r, 9}], group);
      count = count + 1;
    end
  end

  % Wrong inputs, counts of inputs and outputs, and wrong results, with the
  % stand-ins and fixtures of the message tests; user functions given
  % directly, so that the messages name them.
  for c = command_table (names)
    group = [c.name '_wrong'];
    ok = valid_inputs (c, 3);
    write_call (fid, c.name, {}, ok, 2, 'valid', group);
    write_call (fid, c.name, {}, ok(1:end-1), 1, 'an input short', group);
    write_call (fid, c.name, {}, ok, 3, 'three outputs', group);
    count = count + 3;
    for p = 1:numel (ok)
      bad = {'abc', [1 2], zeros(0, 1), NaN, Inf, 1i, int8(3), single(2), true, {1}, repmat('a', 1, 300)};
      for b = 1:numel (bad)
        args = ok;
        args{p} = bad{b};
        write_call (fid, c.name, {}, args, 1, sprintf ('input %d bad %d', p, b), group);
        count = count + 1;
      end
    end
    for j = 1:numel (c.labels)
      for bad = {'u_bad', 'u_complex', 'u_int', 'u_single', 'u_sparse', 'u_fails', 'no_such_function'}
        args = ok;
        args{c.first_function + j - 1} = bad{1};
        write_call (fid, c.name, {}, args, 1, sprintf ('function %d is %s', j, bad{1}), group);
        count = count + 1;
      end
    end
  end
  fprintf ('%d calls\n', count);
end

% The grid's and the sizes' problem for a command: x' = A x - x.^3 / 2 +
% sin(t + i) / 2 in the command's form (cc_*.m), the functions named in USED
% and called through the counting wrappers of LEAD.
function [lead, used] = corpus_problem (command, n)
  switch command
    case 'ivpRK'
      used = {'cc_f'};
    case 'ivpExpo'
      used = {'cc_f', 'cc_j'};
    case 'ivpExpoA'
      used = {'cc_fa', 'cc_fi'};
    case 'ivpExpoU'
      used = {'cc_g'};
    case 'ivpStiff'
      used = {'cc_f', 'cc_j', 'cc_t'};
    otherwise
      used = {'cc_fx', 'cc_jx'};
  end
  lead = wrappers (numel (used));
  if strcmp (command, 'ivpExpoU')
    lead = [{cc_a(n)}, lead];
  end
end

function remove_wrappers (folder)
  rmpath (folder);
  delete (fullfile (folder, 'cc_u*.m'));
  rmdir (folder);
end

function w = wrappers (count)
  w = arrayfun (@(k) sprintf ('cc_u%d', k), 1:count, 'UniformOutput', false);
end

function problems = classic_problems ()
  n = 8;
  x0 = sin ((1:n)' / 3);
  problems = {
    classic('ivpRK', 'decay', {'u_vec_tx'}, {}, 0, 2, x0, 1)
    classic('ivpRK', 'Kepler', {'u_kepler'}, {}, 0, 2 * pi, [0.5; 0; 0; sqrt(3)], 1)
    classic('ivpRK', 'Arenstorf', {'arenstorf_rhs'}, {}, 0, 1, [0.994; 0; 0; -2.00158510637908252240537862224], 1)
    classic('ivpExpo', 'reaction-diffusion', {'rd_f', 'rd_jac'}, {}, 0, 1, x0, 1)
    classic('ivpExpoU', 'reaction-diffusion', {'rd_g'}, {rd_matrix(n)}, 0, 1, x0, 1)
    classic('ivpExpoA', 'varying coefficients', {'tv_a', 'tv_b'}, {}, 0, 2, [1; -1], 1)
    classic('ivpStiff', 'Van der Pol', {'vdp_rhs', 'vdp_jacobian', 'vdp_time'}, {}, 0, 100, [2; 0], 1)
    classic('ivpStiffA', 'Robertson', {'robertson_rhs', 'robertson_jacobian'}, {}, 0, 40, [1; 0; 0], 1e-3)
  };
end

function p = classic (command, what, names, matrix, t0, t1, x0, threshold)
  p = struct ('command', command, 'what', what, 'names', {names}, 'lead', {[matrix, wrappers(numel (names))]}, ...
              't0', t0, 't1', t1, 'x0', x0, 'p', threshold);
end

% One call, one line: the user functions NAMES go through the wrappers.
function write_call (fid, command, names, args, nout, what, group)
  global CORPUS_COUNTS CORPUS_NAMES
  CORPUS_NAMES = names;
  CORPUS_COUNTS = zeros (1, numel (names));
  try
    switch nout
      case 1
        x = feval (command, args{:});
        out = sprintf (' x=%s', hex_list (x));
      case 2
        [x, h] = feval (command, args{:});
        out = sprintf (' h=%s x=%s', hex_list (h), hex_list (x));
      otherwise
        [x, h, extra] = feval (command, args{:});   % the third output after the state
        out = sprintf (' h=%s x=%s', hex_list (h), hex_list ([x(:); extra(:)]));
    end
  catch err
    out = sprintf (' error [%s] %s', err.identifier, strrep (err.message, char (10), '\n'));
  end
  counts = sprintf ('/%d', CORPUS_COUNTS);
  fprintf (fid, '%s %s group=%s | calls=%s%s\n', command, what, group, counts(2:end), out);
end

% The bits of every element, as num2hex gives them, separated by blanks.
function s = hex_list (v)
  s = '';
  if ~isempty (v)
    s = strjoin (cellstr (num2hex (double (v(:))))', ' ');
  end
end

% SPDX-License-Identifier: BSD-3-Clause
