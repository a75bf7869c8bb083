function test_behaviour (built)
  % What the commands do beyond their messages: nested calls, user-function
  % errors, inputs and results of other classes and sparse storage, and calls
  % that could never finish.
  tally = check ();
  for c = command_table (built)
    t0 = c.t0; t = t0 + 1; x = t0 + 2; h = t0 + 3; hmin = t0 + 4; hmax = t0 + 5; eps_at = t0 + 6;
    ok = valid_inputs (c, 3);
    reference = feval (c.name, ok{:});
    vec = find (strcmp (c.kinds, 'vec_tx') | strcmp (c.kinds, 'vec_t0'), 1);
    vec_at = c.first_function + vec - 1;

    % A user function that runs the same command again.
    if (! isempty (vec) && strcmp (c.kinds{vec}, 'vec_tx'))
      global IVP_NESTED_COMMAND
      IVP_NESTED_COMMAND = c.name;
      nested = with (ok, vec_at, 'u_nested');
      got = feval (c.name, nested{:});
      % A hundred units of the tolerance (1e-8), inner and outer together.
      tally = check (tally, max (abs (got - exp (-1))) <= 1e-6, '%s: nested call gives %s', c.name, mat2str (got', 10));
    end

    % A user function's own error ends the command with its own message; the
    % next call works.
    for j = 1:numel (c.kinds)
      p = c.first_function + j - 1;
      msg = call_message (c.name, with (ok, p, 'u_fails'));
      tally = check (tally, ! isempty (strfind (msg, 'the user function failed on its own')), ...
                     '%s: error of %s came back as "%s"', c.name, c.labels{j}, msg);
      msg = call_message (c.name, with (ok, p, 'no_such_function_anywhere'));
      tally = check (tally, ! isempty (strfind (msg, 'no_such_function_anywhere')), '%s: unknown function %s gave "%s"', ...
                     c.name, c.labels{j}, msg);
    end
    again = feval (c.name, ok{:});
    tally = check (tally, isequal (again, reference), '%s: a call after errors differs', c.name);

    % Inputs of other classes and sparse inputs stand for their values.
    converted = with (with (with (with (ok, t0, int8 (0)), t, single (1)), x, sparse ([1; 0; 1] + [0; 1; 0])), h, uint16 (1));
    converted = with (with (with (converted, hmin, single (1e-8)), eps_at, sparse (1e-8)), hmax, int64 (1));
    if (c.leading_matrix)
      converted{1} = sparse (-eye (3));
    end
    got = feval (c.name, converted{:});
    expected = feval (c.name, with (ok, h, 1){:});
    tally = check (tally, isequal (got, expected), '%s: converted inputs give %s, not %s', c.name, mat2str (got', 17), ...
                   mat2str (expected', 17));

    % Results of other classes or sparse results: their values.
    if (! isempty (vec) && strcmp (c.kinds{vec}, 'vec_tx'))
      pairs = {'u_single', 'u_single_ref'; 'u_sparse', 'u_vec_tx'};
      for i = 1:rows (pairs)
        got = feval (c.name, with (ok, vec_at, pairs{i, 1}){:});
        expected = feval (c.name, with (ok, vec_at, pairs{i, 2}){:});
        tally = check (tally, isequal (got, expected), '%s: result class %s read wrongly', c.name, pairs{i, 1});
      end
      got = feval (c.name, with (ok, vec_at, 'u_int'){:});
      tally = check (tally, isequal (got, feval (c.name, with (ok, vec_at, 'zero_time_derivative'){:})), ...
                     '%s: int32 zero result gives %s', c.name, mat2str (got'));
    end

    % Calls that could never finish are refused.
    no_hang = {
      sprintf('Input #%d (H) is zero but T differs from T0.', h), {h, 0}
      sprintf('Input #%d (T0) is not finite.', t0), {t0, Inf}
      sprintf('Input #%d (T0) is not finite.', t0), {t0, NaN}
      sprintf('Input #%d (T) is not finite.', t), {t, -Inf}
      sprintf('Input #%d (T) is not finite.', t), {t, NaN}
      sprintf('%s made no progress: the step no longer changes T0 (raise Hmax).', c.name), {t0, 1e20, t, 1e20 + 1e6, h, 1e-10, hmax, 1e-10}
    };
    for i = 1:rows (no_hang)
      args = ok;
      change = no_hang{i, 2};
      for k = 1:2:numel (change)
        args{change{k}} = change{k+1};
      end
      tally = expect_error (tally, sprintf ('%s: no hang %d', c.name, i), [c.name ': ' no_hang{i, 1}], 1, c.name, args);
    end
    % H = 0 with T = T0 is fine: X comes back.
    got = feval (c.name, with (with (ok, h, 0), t, 0){:});
    tally = check (tally, isequal (got, ok{x}), '%s: H = 0 with T = T0 changed X', c.name);
    % A state too long for the engine integer: refused before anything is
    % allocated. 64-bit builds refuse more than 2^30 rows; a 32-bit build
    % refuses a work array beyond 2^31 - 1 reals (7N for ivpRK, 5N^2 and
    % more for the others). (For ivpExpoU a matching B would itself need
    % gigabytes; the check is the frame's, shared by all.)
    if (! c.leading_matrix)
      if (isempty (strfind (computer (), 'i686')))
        rows_too_many = 2^31;
      elseif (strcmp (c.name, 'ivpRK'))
        rows_too_many = 4e8;
      else
        rows_too_many = 3e4;
      end
      huge = sparse (rows_too_many, 1);
      huge(1) = 1;
      tally = expect_error (tally, sprintf ('%s: huge X', c.name), ...
                            sprintf ('%s: Input #%d (X) has too many rows for this build.', c.name, x), ...
                            1, c.name, with (ok, x, huge));
    end
  end

  % Hmin = 0 and a tolerance no step can meet: halving ends in a step that no
  % longer moves T0.
  if (ismember ('ivpRK', built))
    tally = expect_error (tally, 'ivpRK: halved to nothing', ...
                          'ivpRK: ivpRK made no progress: the step no longer changes T0 (raise Hmin).', ...
                          1, 'ivpRK', {'u_vec_tx', 1, 2, 1, 0.5, 0, 1, 1e-300, 1});
  end
  report ('behaviour', tally);
end

function msg = call_message (name, args)
  try
    y = feval (name, args{:});
    msg = '(no error)';
  catch err
    msg = err.message;
  end
end

function args = with (args, position, value)
  args{position} = value;
end

% SPDX-License-Identifier: BSD-3-Clause
