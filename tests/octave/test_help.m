function test_help (built)
  % help of every built command prints its own text (read from the .m file
  % beside the module), names every message, and its example runs; the
  % file's demo is that example and its own tests (test NAME) pass.
  tally = check ();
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
      tally = check (tally, ! isempty (strfind (text, w{1})), '%s: help lacks "%s"', c.name, w{1});
    end
    % Run the example: the indented lines after the "Example" caption.
    [code, found] = help_example (text);
    if (! found)
      tally = check (tally, false, '%s: help has no example', c.name);
      continue;
    end
    failed = '';
    try
      evalc (code);
    catch err
      failed = err.message;
    end
    tally = check (tally, isempty (failed), '%s: the example fails: %s\n%s', c.name, failed, code);
    file = file_in_loadpath ([c.name '.m']);
    demo = demo_code (file);
    tally = check (tally, isequal (strtrim (strsplit (demo, "\n")), strtrim (strsplit (code, "\n"))), ...
                   '%s: the demo is not the example:\n%s', c.name, demo);
    [passed, run] = test (file, 'quiet');
    tally = check (tally, run >= 3 && passed == run, '%s: %d of %d tests of %s pass', c.name, passed, run, file);
  end
  report ('help', tally);
end

function code = demo_code (file)
  % The code of the demo blocks of FILE, one line a line.
  lines = strsplit (fileread (file), "\n");
  code = {};
  in_demo = false;
  for i = 1:numel (lines)
    if (strncmp (lines{i}, '%!', 2))
      in_demo = strncmp (lines{i}, '%!demo', 6) || (in_demo && strncmp (lines{i}, '%! ', 3));
      if (in_demo && strncmp (lines{i}, '%! ', 3))
        code{end+1} = lines{i}(4:end);
      end
    else
      in_demo = false;
    end
  end
  code = strjoin (code, "\n");
end

% SPDX-License-Identifier: BSD-3-Clause
