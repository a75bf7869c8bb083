function test_messages (built)
  % Every message of every built command, from one table: counts, each kind
  % of input check with its position and label, the order of the checks, name
  % length, and the result-size messages of the callbacks.
  tally = check ();
  for c = command_table (built)
    tally = command_messages (c, tally);
  end
  report ('messages', tally);
end

function tally = command_messages (c, tally)
  help_tail = sprintf (' provided. Run "help %s" to see help', c.help);
  ok = valid_inputs (c, 3);
  cases = {};   % of message_case

  % Input count, whatever the output count; "**" from 100 inputs on.
  for n_in = [0, 3, c.input_count - 1, c.input_count + 1, 100]
    args = repmat ({1}, 1, n_in);
    expected = sprintf ('%d inputs required but %s%s', c.input_count, count_text (n_in), help_tail);
    cases{end+1} = message_case (sprintf('%d inputs', n_in), expected, 1, args);
    cases{end+1} = message_case (sprintf('%d inputs, 3 outputs', n_in), expected, 3, args);
  end

  % Output count.
  for n_out = [0, 3]
    if (strcmp (c.name, 'ivpExpoA'))
      expected = 'One or two outputs output required. Run "help ivpExpoA" to see help';
    else
      expected = sprintf ('One or two outputs required but %d%s', n_out, help_tail);
    end
    cases{end+1} = message_case (sprintf('%d outputs', n_out), expected, n_out, ok);
  end

  % Each input of the wrong kind, alone.
  pos = 0;
  if (c.leading_matrix)
    pos = 1;
    for bad = {zeros(0, 0), zeros(2, 3), 'abc', {1}}
      cases{end+1} = message_case ('B', 'Input #1 (''B'') is not square matrix.', 1, with(ok, 1, bad{1}));
    end
  end
  for j = 1:numel (c.labels)
    p = c.first_function + j - 1;
    msg = sprintf ('Input #%d (%s) is not a string.', p, c.labels{j});
    cases{end+1} = message_case (c.labels{j}, msg, 1, with(ok, p, 5));
    cases{end+1} = message_case (c.labels{j}, msg, 1, with(ok, p, {'u_vec_tx'}));
  end
  labels = {'T0', 'T', 'X', 'H', 'Hmin', 'Hmax', 'eps', 'P'};
  for j = 1:numel (labels)
    p = c.t0 + j - 1;
    if (strcmp (labels{j}, 'X'))
      msg = sprintf ('Input #%d (X) is not a column vector.', p);
      bads = {zeros(0, 1), [1, 2, 3], 'abc', true(3, 1)};
    else
      msg = sprintf ('Input #%d (%s) is not a number.', p, labels{j});
      bads = {[1, 2], 'a', zeros(0, 0), true, {1}};
    end
    for b = bads
      cases{end+1} = message_case (labels{j}, msg, 1, with(ok, p, b{1}));
    end
  end

  % Only the first faulty input is reported, and every type check comes
  % before every name-length check.
  long = repmat ('a', 1, 256);
  last = c.input_count;
  cases{end+1} = message_case ('two faults', sprintf('Input #%d (T0) is not a number.', c.t0), 1, ...
                               with(with(ok, c.t0, 'x'), last, 'y'));
  cases{end+1} = message_case ('long name and bad T0', sprintf('Input #%d (T0) is not a number.', c.t0), 1, ...
                               with(with(ok, c.first_function, long), c.t0, [1 2]));
  for j = 1:numel (c.labels)
    p = c.first_function + j - 1;
    cases{end+1} = message_case ('256 characters', sprintf('Input #%d (%s) length must be less than 256.', p, c.labels{j}), 1, ...
                                 with(ok, p, long));
  end

  if (c.leading_matrix)
    % B and X must match: examined after X has passed and before H.
    mismatch = with (ok, 1, -eye (4));
    x_at = c.t0 + 2;
    match_msg = sprintf ('Inputs #1 (B) and #%d (X) don''t match.', x_at);
    cases{end+1} = message_case ('B/X mismatch', match_msg, 1, mismatch);
    cases{end+1} = message_case ('mismatch and bad H', match_msg, 1, with(mismatch, c.t0 + 3, 'h'));
    cases{end+1} = message_case ('mismatch and bad T', sprintf('Input #%d (T) is not a number.', c.t0 + 1), 1, ...
                                 with(mismatch, c.t0 + 1, []));
    cases{end+1} = message_case ('bad B before bad FU', 'Input #1 (''B'') is not square matrix.', 1, ...
                                 with(with(ok, 1, [1 2]), 2, 7));
  end

  % Results of the wrong size or kind, per user function and N.
  for j = 1:numel (c.kinds)
    p = c.first_function + j - 1;
    matrix = strncmp (c.kinds{j}, 'mat', 3);
    for n = [1, 3, 12, 100]
      args = with (valid_inputs (c, n), p, 'u_bad');
      if (matrix)
        expected = sprintf ('Function ''u_bad'' must return matrix of size %s%s%s', count_text (n), c.between, count_text (n));
        bads = {ones(n + 1, n), ones(n, n + 1), 'x', true(n, n)};
        if (n > 1)
          bads{end+1} = ones (n, 1);
        end
      else
        expected = sprintf ('Function ''u_bad'' must return column vector of size %s', count_text (n));
        bads = {ones(n + 1, 1), ones(n, 2), repmat('x', n, 1), true(n, 1), []};
        if (n > 1)
          bads{end+1} = ones (1, n);
          bads{end+1} = ones (n, n);
        end
      end
      for b = bads
        cases{end+1} = message_case (sprintf('%s result, N = %d', c.labels{j}, n), expected, 1, args, b{1});
      end
    end
  end

  % The failure message.
  cases{end+1} = message_case ('failure', sprintf('%s failed to converge', c.name), 1, ...
                               with(with(ok, c.t0 + 4, 0.25), c.t0 + 6, 0));

  global IVP_BAD_RESULT IVP_TEST_N
  for i = 1:numel (cases)
    row = cases{i};
    if (numel (row.args) >= c.t0 + 2 && isnumeric (row.args{c.t0 + 2}))
      IVP_TEST_N = rows (row.args{c.t0 + 2});   % what time-only functions return
    end
    if (row.has_bad_result)
      IVP_BAD_RESULT = row.bad_result;
    end
    tally = expect_error (tally, sprintf ('%s: %s', c.name, row.what), [c.name ': ' row.expected], row.nout, c.name, row.args);
  end
end

function row = message_case (what, expected, nout, args, bad_result)
  % One call of the table: WHAT it shows, the message EXPECTED after the
  % command's name, the outputs NOUT asked for, the inputs ARGS and, for a
  % callback's result, the BAD_RESULT that u_bad returns.
  row.what = what;
  row.expected = expected;
  row.nout = nout;
  row.args = args;
  row.has_bad_result = nargin > 4;
  row.bad_result = [];
  if (row.has_bad_result)
    row.bad_result = bad_result;
  end
end

function args = with (args, position, value)
  args{position} = value;
end

% SPDX-License-Identifier: BSD-3-Clause
