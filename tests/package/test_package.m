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

  tally = check ();
  names = {'ivpRK', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'ivpStiff', 'ivpStiffA'};
  for c = command_table (names)
    where = which (c.name);
    installed_module = strncmp (where, prefix, numel (prefix)) && strcmp (where(end-3:end), '.mex');
    tally = check (tally, installed_module, '%s is not the installed module: %s', c.name, where);
    if (! installed_module)
      continue;
    end
    args = valid_inputs (c, 3);     % x' = -x from 0 to 1, x(0) = 1
    try
      x = feval (c.name, args{:});
      tally = check (tally, ! (max (abs (x - exp (-1))) > 1e-6), '%s gives %g, not exp(-1)', c.name, x(1));
    catch err
      tally = check (tally, false, '%s fails: %s', c.name, err.message);
    end
    text = evalc (sprintf ('help %s', c.name));
    tally = check (tally, ! isempty (strfind (text, [c.name ' ('])), 'help %s does not print its text', c.name);
  end
  % The licence and the notices of what the engines carry are installed.
  info = pkg ('list', 'ivp');
  here = info{1}.dir;
  tally = check (tally, ! isempty (strfind (fileread (fullfile (here, 'packinfo', 'COPYING')), 'BSD 3-Clause License')), ...
                        'the installed COPYING is not the BSD 3-Clause licence');
  tally = check (tally, exist (fullfile (here, 'THIRD-PARTY-NOTICES'), 'file'), ...
                        'THIRD-PARTY-NOTICES is not installed in %s', here);
  % ivpSolve runs from the installed files over its driver (private beside
  % it, bound to the engines one folder up), with a handle and with a name,
  % ivpEval evaluates its solution, and help ivp prints the overview.
  where = which ('ivpSolve');
  tally = check (tally, strncmp (where, prefix, numel (prefix)), 'ivpSolve is not the installed one: %s', where);
  driver = fullfile (fileparts (where), 'private', 'ivpDriver.mex');
  tally = check (tally, exist (driver, 'file'), 'ivpSolve''s driver is not installed at %s', driver);
  try
    sol = ivpSolve ('ivpExpo', @(t, x) -x, [0 1], [1; 2]);
    x = ivpEval (sol, 0.5);
    tally = check (tally, ! (max (abs (x - exp (-0.5) * [1; 2])) > 1e-6), 'ivpEval gives %s', mat2str (x, 6));
  catch err
    tally = check (tally, false, 'ivpSolve or ivpEval fails: %s', err.message);
  end
  try
    mu = 2;
    [t, X] = ivpSolve ('ivpStiff', @(t, x) -mu * x, [0 0.5 1], [1 2], 'RelTol', 1e-8);
    [~, Y] = ivpSolve ('ivpRK', 'u_vec_tx', [0 0.5 1], [1 2], 'RelTol', 1e-8);
    tally = check (tally, ! (max (max (abs (X - exp (-mu * t) * [1 2]))) > 1e-6 || max (max (abs (Y - exp (-t) * [1 2]))) > 1e-6), ...
                          'ivpSolve gives %s and %s', mat2str (X, 6), mat2str (Y, 6));
  catch err
    tally = check (tally, false, 'ivpSolve fails: %s', err.message);
  end
  text = evalc ('help ivp');
  tally = check (tally, ! isempty (strfind (text, 'ivpSolve')) && ! isempty (strfind (text, 'ivpExpoU')), ...
                        'help ivp prints "%s"', text);
  % Octave's layout: every compiled file (modules, driver, engine libraries)
  % in the architecture-dependent folder of pkg ('list'), with the functions
  % that go with them (a module's help file, ivpSolve's private folder); the
  % package's own folder holds none, and the overview and the examples.
  arch = fullfile (info{1}.archprefix, [__octave_config_info__('canonical_host_type') '-' ...
                                        __octave_config_info__('api_version')]);
  compiled_in = @(folder) [glob(fullfile (folder, '*.mex')); glob(fullfile (folder, '*.so*')); ...
                           glob(fullfile (folder, 'private', '*.mex'))];
  in_arch = compiled_in (arch);
  tally = check (tally, numel (in_arch) == numel (names) + 1 + 4, ...
                 'the architecture-dependent folder %s holds %d compiled files', arch, numel (in_arch));
  tally = check (tally, ! strcmp (arch, here) && isempty (compiled_in (here)), ...
                 'compiled files in the package''s folder %s', here);
  for name = [names, {'ivpSolve', 'ivpEval', 'ivpset', 'ivpget', 'ivpSweep'}]
    tally = check (tally, strncmp (which (name{1}), arch, numel (arch)), '%s is at %s, not in %s', name{1}, ...
                   which (name{1}), arch);
  end
  tally = check (tally, strcmp (which ('ivp'), fullfile (here, 'ivp.m')), 'ivp is at %s', which ('ivp'));
  % No placeholder addresses.
  for file = {'DESCRIPTION', 'CITATION'}
    text = fileread (fullfile (here, 'packinfo', file{1}));
    tally = check (tally, isempty (regexp (text, '\.example\>', 'once')), '%s has a placeholder address', file{1});
  end
  % Every command's demo calls ivpSolve first, plots, and leaves the path as
  % it found it.
  drawn = can_draw ();
  for c = command_table (names)
    before = path ();
    close all;
    try
      evalc (sprintf ('demo (''%s'')', c.name));
      failed = '';
    catch err
      failed = err.message;
    end
    code = fileread (which ([c.name '.m']));
    code = code(strfind (code, '%!demo'):end);
    lines = findobj (0, 'type', 'line');
    solve_at = strfind (code, 'ivpSolve (');
    command_at = strfind (code, [c.name ' (']);
    tally = check (tally, isempty (failed) && (! isempty (lines) || ! drawn) && strcmp (path (), before) ...
                   && ! isempty (solve_at) && ! isempty (command_at) && solve_at(1) < command_at(1), ...
                   'demo %s: %s; %d lines drawn; path kept: %d', c.name, failed, numel (lines), strcmp (path (), before));
  end
  close all;
  % The help texts name only files of the package.
  for name = [names, {'ivp', 'ivpSolve', 'ivpEval', 'ivpset', 'ivpget', 'ivpSweep'}]
    text = get_help_text (name{1});
    tally = check (tally, isempty (regexp (text, '\<(bench|tests|gateway|engines)/', 'once')), ...
                   'help %s names files the package does not have', name{1});
  end
  % The examples ship in the package's examples folder.
  tally = check (tally, exist (fullfile (here, 'examples', 'run_examples.m'), 'file'), ...
                        'no examples in %s', here);
  % Octave's conventions: NEWS and CITATION of this version, an INDEX of the
  % public functions only, doc.info where `doc` looks, and `pkg test`
  % running the help files' tests.
  version = info{1}.version;
  tally = check (tally, ! isempty (strfind (evalc ('news ivp'), ['ivp ' version])), ...
                        'news ivp does not name version %s', version);
  text = evalc ('citation ivp');
  tally = check (tally, ! isempty (strfind (text, '@Misc{ivp')) && ! isempty (strfind (text, ['version ' version])), ...
                        'citation ivp prints "%s"', text);
  listed = {};
  desc = pkg ('describe', 'ivp');
  for k = 1:numel (desc{1}.provides)
    listed = [listed, desc{1}.provides{k}.functions];
  end
  tally = check (tally, all (ismember ([{'ivp', 'ivpSolve', 'ivpEval', 'ivpset', 'ivpget', 'ivpSweep'}, names], listed)) && ! any (strncmp (listed, 'ivpSolveT', 9)) ...
                        && ! any (strncmp (listed, 'ivpSolveX', 9)), 'the INDEX lists %s', strjoin (listed, ' '));
  % Each command under the category of its table, as the driver hands it over.
  tables = driver_commands ();
  categories = cellfun (@(p) p.category, desc{1}.provides, 'UniformOutput', false);
  for k = 1:numel (tables)
    under = strcmp (categories, tables(k).category);
    tally = check (tally, nnz (under) == 1 && ismember (tables(k).name, desc{1}.provides{find (under, 1)}.functions), ...
                          'the INDEX does not list %s under "%s"', tables(k).name, tables(k).category);
  end
  % doc runs info on the doc.info beside the function and searches its index
  % (interactively): the index leads to the node that holds the help text.
  info_file = fullfile (fileparts (which ('ivpSolve')), 'doc.info');
  [~, index] = system (sprintf ('info --file "%s" --output - Index', info_file));
  [status, text] = system (sprintf ('info --file "%s" --output - ivpSolve', info_file));
  tally = check (tally, ! isempty (regexp (index, '\* ivpSolve:\s+ivpSolve\.', 'once')) && status == 0 && ...
                        ! isempty (strfind (text, 'ivpSolve(command')), ...
                        'doc.info in %s has no index entry or node for ivpSolve:\n%s\n%s', info_file, index, text);
  text = evalc ('pkg test ivp');
  passed = str2double (regexp (text, 'PASS\s+(\d+)', 'tokens', 'once'));
  failed = str2double (regexp (text, 'FAIL\s+(\d+)', 'tokens', 'once'));
  printf ('pkg test ivp: %d passed, %d failed\n', passed, failed);
  tally = check (tally, passed >= 20 && failed == 0, 'pkg test ivp:\n%s', text);
  tally = check (tally, exist (fullfile (here, 'examples', 'run_examples.m'), 'file'), ...
                        'no examples beside the commands for their help examples');
  report ('package', tally);
  % The help texts name every message and their examples run.
  test_help (names);
end

% SPDX-License-Identifier: BSD-3-Clause
