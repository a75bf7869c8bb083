function test_help (built)
  % help of every built command prints its own text (read from the .m file
  % beside the module), names every message, and its example runs.
  failures = {};
  checks = 0;
  for c = command_table (built)
    text = get_help_text (c.name);
    wanted = {[c.name ' ('], [c.name '('], 'Inputs', 'Outputs', 'Messages', ...
              sprintf('%d inputs required but', c.input_count), ...
              [c.name ' failed to converge'], 'is not a number.', 'is not a column vector.', ...
              'is not finite.', 'is zero but T differs from T0.', 'is not real.', 'is NaN.', ...
              'must return real values', 'no longer changes T0 (raise Hmin).', ...
              'no longer changes T0 (raise Hmax).', 'no longer change X (raise eps).', ...
              'has too many rows for this build.', 'length must be less than 256.', ...
              'must return column vector of size'};
    for w = wanted
      checks += 1;
      if (isempty (strfind (text, w{1})))
        failures{end+1} = sprintf ('%s: help lacks "%s"', c.name, w{1});
      end
    end
    % Run the example: the indented lines after the "Example" caption.
    [code, found] = help_example (text);
    checks += 1;
    if (! found)
      failures{end+1} = sprintf ('%s: help has no example', c.name);
      continue;
    end
    try
      evalc (code);
    catch err
      failures{end+1} = sprintf ('%s: the example fails: %s\n%s', c.name, err.message, code);
    end
  end
  report ('help', failures, checks);
end

% SPDX-License-Identifier: BSD-3-Clause
