function test_package (tarball, prefix)
  % Installs the package TARBALL into PREFIX (with package lists of its own,
  % so that nothing outside PREFIX changes), loads it, and runs every command
  % and its help from the installed files.
  mkdir (prefix);
  pkg ('prefix', prefix, prefix);
  pkg ('local_list', fullfile (prefix, 'octave_packages'));
  pkg ('global_list', fullfile (prefix, 'global_packages'));
  pkg ('install', '-local', tarball);
  pkg ('load', 'ivp');

  failures = {};
  checks = 0;
  names = {'ivpRK', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'ivpStiff', 'ivpStiffA'};
  for c = command_table (names)
    checks += 3;
    where = which (c.name);
    if (! strncmp (where, prefix, numel (prefix)) || ! strcmp (where(end-3:end), '.mex'))
      failures{end+1} = sprintf ('%s is not the installed module: %s', c.name, where);
      continue;
    end
    args = valid_inputs (c, 3);     % x' = -x from 0 to 1, x(0) = 1
    try
      x = feval (c.name, args{:});
      if (max (abs (x - exp (-1))) > 1e-6)
        failures{end+1} = sprintf ('%s gives %g, not exp(-1)', c.name, x(1));
      end
    catch err
      failures{end+1} = sprintf ('%s fails: %s', c.name, err.message);
    end
    text = evalc (sprintf ('help %s', c.name));
    if (isempty (strfind (text, [c.name ' ('])))
      failures{end+1} = sprintf ('help %s does not print its text', c.name);
    end
  end
  % The licence and the notices of what the engines carry are installed.
  checks += 2;
  info = pkg ('list', 'ivp');
  here = info{1}.dir;
  if (isempty (strfind (fileread (fullfile (here, 'packinfo', 'COPYING')), 'BSD 3-Clause License')))
    failures{end+1} = 'the installed COPYING is not the BSD 3-Clause licence';
  end
  if (! exist (fullfile (here, 'THIRD-PARTY-NOTICES'), 'file'))
    failures{end+1} = sprintf ('THIRD-PARTY-NOTICES is not installed in %s', here);
  end
  % ivpSolve runs from the installed files over its driver (private beside
  % it, bound to the engines one folder up), with a handle and with a name,
  % ivpEval evaluates its solution, and help ivp prints the overview.
  checks += 5;
  where = which ('ivpSolve');
  if (! strncmp (where, prefix, numel (prefix)))
    failures{end+1} = sprintf ('ivpSolve is not the installed one: %s', where);
  end
  driver = fullfile (fileparts (where), 'private', 'ivpDriver.mex');
  if (! exist (driver, 'file'))
    failures{end+1} = sprintf ('ivpSolve''s driver is not installed at %s', driver);
  end
  try
    sol = ivpSolve ('ivpExpo', @(t, x) -x, [0 1], [1; 2]);
    x = ivpEval (sol, 0.5);
    if (max (abs (x - exp (-0.5) * [1; 2])) > 1e-6)
      failures{end+1} = sprintf ('ivpEval gives %s', mat2str (x, 6));
    end
  catch err
    failures{end+1} = sprintf ('ivpSolve or ivpEval fails: %s', err.message);
  end
  try
    mu = 2;
    [t, X] = ivpSolve ('ivpStiff', @(t, x) -mu * x, [0 0.5 1], [1 2]);
    [~, Y] = ivpSolve ('ivpRK', 'u_vec_tx', [0 0.5 1], [1 2]);
    if (max (max (abs (X - exp (-mu * t) * [1 2]))) > 1e-6 || max (max (abs (Y - exp (-t) * [1 2]))) > 1e-6)
      failures{end+1} = sprintf ('ivpSolve gives %s and %s', mat2str (X, 6), mat2str (Y, 6));
    end
  catch err
    failures{end+1} = sprintf ('ivpSolve fails: %s', err.message);
  end
  text = evalc ('help ivp');
  if (isempty (strfind (text, 'ivpSolve')) || isempty (strfind (text, 'ivpExpoU')))
    failures{end+1} = sprintf ('help ivp prints "%s"', text);
  end
  % The examples ship in the package's examples folder.
  installed = pkg ('list', 'ivp');
  checks += 1;
  if (! exist (fullfile (installed{1}.dir, 'examples', 'run_examples.m'), 'file'))
    failures{end+1} = sprintf ('no examples in %s', installed{1}.dir);
  end
  % Octave's conventions: NEWS and CITATION of this version, an INDEX of the
  % public functions only, doc.info where `doc` looks, and `pkg test`
  % running the help files' tests.
  checks += 6;
  version = installed{1}.version;
  if (isempty (strfind (evalc ('news ivp'), ['ivp ' version])))
    failures{end+1} = sprintf ('news ivp does not name version %s', version);
  end
  text = evalc ('citation ivp');
  if (isempty (strfind (text, '@Misc{ivp')) || isempty (strfind (text, ['version ' version])))
    failures{end+1} = sprintf ('citation ivp prints "%s"', text);
  end
  listed = {};
  desc = pkg ('describe', 'ivp');
  for k = 1:numel (desc{1}.provides)
    listed = [listed, desc{1}.provides{k}.functions];
  end
  if (! all (ismember ([{'ivp', 'ivpSolve', 'ivpEval'}, names], listed)) || any (strncmp (listed, 'ivpSolveT', 9)) ...
      || any (strncmp (listed, 'ivpSolveX', 9)))
    failures{end+1} = sprintf ('the INDEX lists %s', strjoin (listed, ' '));
  end
  % doc runs info on the doc.info beside the function and searches its index
  % (interactively): the index leads to the node that holds the help text.
  info_file = fullfile (fileparts (which ('ivpSolve')), 'doc.info');
  [~, index] = system (sprintf ('info --file "%s" --output - Index', info_file));
  [status, text] = system (sprintf ('info --file "%s" --output - ivpSolve', info_file));
  if (isempty (regexp (index, '\* ivpSolve:\s+ivpSolve\.', 'once')) || status != 0 ...
      || isempty (strfind (text, 'ivpSolve(command')))
    failures{end+1} = sprintf ('doc.info in %s has no index entry or node for ivpSolve:\n%s\n%s', info_file, index, text);
  end
  text = evalc ('pkg test ivp');
  passed = str2double (regexp (text, 'PASS\s+(\d+)', 'tokens', 'once'));
  failed = str2double (regexp (text, 'FAIL\s+(\d+)', 'tokens', 'once'));
  printf ('pkg test ivp: %d passed, %d failed\n', passed, failed);
  if (! (passed >= 20 && failed == 0))
    failures{end+1} = sprintf ('pkg test ivp:\n%s', text);
  end
  if (! exist (fullfile (installed{1}.dir, 'examples', 'run_examples.m'), 'file'))
    failures{end+1} = 'no examples beside the commands for their help examples';
  end
  report ('package', failures, checks);
  % The help texts name every message and their examples run.
  test_help (names);
end

% SPDX-License-Identifier: BSD-3-Clause
