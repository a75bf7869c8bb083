function command_corpus (file)
  % command_corpus (FILE) calls the six commands over a grid of argument
  % lists (N = 1, 3, 7; T0 from 0 to 1e15; T above, below and at T0; H from
  % 0.01 to 1, 0 and NaN; four sets of Hmin, Hmax, eps, P) and writes one line
  % per call to FILE: the inputs, then the outputs bit for bit or the message.
  % Run it on two builds and compare the files with compare_corpus:
  %   octave-cli --eval "addpath ('build/em64t_ilp64'); addpath ('tests/corpus'); command_corpus ('commands-a.txt')"
  global CORPUS_N
  fid = fopen (file, 'w');
  closer = onCleanup (@() fclose (fid));
  names = {'ivpRK', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'ivpStiff', 'ivpStiffA'};
  t0s = [0, 0.1, 3.7, -2.5, 1000.1, 1.7e9, 1e15];
  spans = [1, -1.5, 0];
  hs = [0.01, 0.3, 1, 0, NaN];
  limits = [0, 10, 1e-6, 1; 1e-6, 1, 1e-10, 1; 0, 0.05, 1e-8, 0; 0, Inf, 0, 1];  % Hmin, Hmax, eps, P
  count = 0;
  for c = 1:numel (names)
    for n = [1, 3, 7]
      CORPUS_N = n;
      x0 = 1 + 0.5 * (0:n-1)';
      for t0 = t0s
        for span = spans
          for h = hs
            for k = 1:size (limits, 1)
              common = {t0, t0 + span, x0, h, limits(k, 1), limits(k, 2), limits(k, 3), limits(k, 4)};
              switch names{c}
                case 'ivpRK'
                  args = [{'cc_f'}, common];
                case 'ivpExpo'
                  args = [{'cc_f', 'cc_j'}, common];
                case 'ivpExpoA'
                  args = [{'cc_fa', 'cc_fi'}, common];
                case 'ivpExpoU'
                  args = [{cc_a(n), 'cc_g'}, common];
                case 'ivpStiff'
                  args = [{'cc_f', 'cc_j', 'cc_t'}, common];
                otherwise
                  args = [{'cc_fx', 'cc_jx'}, common];
              end
              fprintf (fid, '%s command n=%d t0=%s t=%s h=%s hmin=%s hmax=%s eps=%s p=%s group=%s_t0=%g |', ...
                       names{c}, n, num2hex (t0), num2hex (t0 + span), num2hex (h), num2hex (limits(k, 1)), ...
                       num2hex (limits(k, 2)), num2hex (limits(k, 3)), num2hex (limits(k, 4)), names{c}, t0);
              try
                [x1, h1] = feval (names{c}, args{:});
                digits = cellstr (num2hex (x1));
                fprintf (fid, ' h=%s x=%s\n', num2hex (h1), sprintf (' %s', digits{:}));
              catch err
                fprintf (fid, ' error: %s\n', err.message);
              end
              count = count + 1;
            end
          end
        end
      end
    end
  end
  fprintf ('%d calls\n', count);
end

% SPDX-License-Identifier: BSD-3-Clause
