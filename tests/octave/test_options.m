function test_options (built)
  % ivpset and ivpget against ivpSolve's own checks: every call that
  % ivpSolve refuses for a name or value that does not depend on the problem,
  % ivpset refuses with ivpSolve's very message (its name and the argument
  % numbers of its own call in place of ivpSolve's); what depends on the
  % problem ivpset leaves to ivpSolve; a struct of ivpset gives ivpSolve the
  % same run as the same options given as pairs, to the last bit; merging
  % follows odeset, a later name replacing the one that stands for the same
  % option; odeset's code (odeget, ode45) takes the struct.
  tally = check ();
  if (! ismember ('ivpRK', built))
    printf ('options: needs ivpRK; skipped\n');
    return;
  end
  f = @(t, x) [x(2); -x(1)];
  x0 = [1; 0];
  run = @(varargin) ivpSolve ('ivpRK', f, [0 1], x0, varargin{:});

  % Refused by both with the same text: {arguments, same text?}. The
  % arguments are given to ivpSolve after x0 (argument 5 on) and to ivpset
  % from argument 1, so ivpSolve's argument k is ivpset's k - 4.
  refused = {
    {'reltoll', 1e-3}, true
    {'RelTol', -1}, true
    {'Eps', 'small'}, true
    {'P', -1}, true
    {'H', 0}, true
    {'InitialStep', Inf}, true
    {'Hmax', NaN}, true
    {'MaxSteps', 1.5}, true
    {'Refine', 0}, true
    {'Refine', Inf}, true
    {'Refine', 3e9}, true
    {'Refine', 1001}, true
    {'MaxStep', -0.1}, true
    {'InitialStep', -1}, true
    {struct('MaxStep', -1)}, true
    {'Events', 'no_such_function_anywhere'}, true
    {'OutputFcn', 3}, true
    {'Stats', 'maybe'}, true
    {'Vectorized', [true true]}, true
    {'CheckJacobian', NaN}, true
    {'MvPattern', sparse(eye(2))}, true
    {'MStateDependence', 'weak'}, true
    {'MassSingular', 'perhaps'}, true
    {'BDF', 'on'}, true
    {'RelTol', 1e-3, 'Eps', 1e-4}, true
    {'InitialStep', 0.1, 'H', 0.2}, true
    {'AbsTol', 1e-6, 'Scale', 2}, true
    {'Eps', 1e-6, 'Hmin'}, true
    {3, 1e-6}, true
    {struct('Eps', -1)}, true
    {struct('MaxStepp', 1)}, true
    {struct('Eps', 1e-6), 'Hmax', 0}, true
    {struct('Eps', {1, 2})}, true
    {'Scale', -1}, false
    {'AbsTol', [1; 0]}, false
    {'OutputSel', 1.5}, false
    {'NonNegative', 0}, false
    {'JPattern', ones(2, 3)}, false
    {'Jacobian', [1 2]}, false
  };
  for i = 1:size (refused, 1)
    args = refused{i, 1};
    what = sprintf ('ivpset(%s)', strtrim (evalc ('disp (args)')));
    [solve_message, solve_id] = message_of (@() run (args{:}));
    [set_message, set_id] = message_of (@() ivpset (args{:}));
    tally = check (tally, strcmp (solve_id, 'ivp:solve:input') && strcmp (set_id, 'ivp:set:input'), ...
                   '%s: identifiers %s and %s', what, solve_id, set_id);
    if (refused{i, 2})
      expected = regexprep (solve_message, '^ivpSolve: ', 'ivpset: ');
      expected = shift_arguments (expected, -4);
      tally = check (tally, strcmp (set_message, expected), '%s\n    expected: %s\n    got:      %s', ...
                     what, expected, set_message);
    end
  end

  % Accepted by ivpset, refused by ivpSolve for this problem (N = 2, ivpRK).
  for args = {{'Scale', [1 2 3]}, {'OutputSel', 3}, {'JPattern', eye(3)}, {'Jacobian', eye(2)}, {'Mass', eye(2)}}
    options = [];
    try
      options = ivpset (args{1}{:});
    catch err
      tally = check (tally, false, 'ivpset refuses %s: %s', args{1}{1}, err.message);
    end
    if (isstruct (options))
      message = message_of (@() run (options));
      tally = check (tally, strncmp (message, 'ivpSolve: ', 10), 'ivpSolve takes %s of ivpset: %s', args{1}{1}, message);
    end
  end

  % The same run from a struct of ivpset as from the pairs, to the last bit.
  cases = {
    {'RelTol', 1e-6}
    {'eps', 1e-9, 'Scale', [1; 1e-3], 'P', 0.5}
    {'AbsTol', [1e-8; 1e-9], 'RelTol', 1e-7, 'MaxStep', 0.1}
    {'H', 1e-3, 'Hmin', 1e-12, 'Hmax', 0.25, 'Refine', 2}
    {'Stats', 'off', 'NonNegative', 2, 'OutputSel', 1, 'MaxSteps', 1000}
  };
  for i = 1:numel (cases)
    [t1, X1] = run (cases{i}{:});
    [t2, X2] = run (ivpset (cases{i}{:}));
    tally = check (tally, isequal (t1, t2) && isequal (X1, X2), 'ivpset(%s) runs differently', cases{i}{1});
  end
  [t1, X1] = run ();
  [t2, X2] = run (ivpset ());
  tally = check (tally, isequal (t1, t2) && isequal (X1, X2), 'ivpset() is not the defaults');

  % Merging: later arguments override, unset fields do not, a name replaces
  % the one that stands for the same option.
  old = ivpset ('RelTol', 1e-3, 'Scale', 2, 'Hmax', 0.5);
  merged = ivpset (old, ivpset ('Hmax', 0.25), 'Eps', 1e-5, 'AbsTol', 1e-9);
  tally = check (tally, isempty (merged.RelTol) && merged.Eps == 1e-5 && merged.Hmax == 0.25 ...
                 && isempty (merged.Scale) && merged.AbsTol == 1e-9, 'ivpset(old, new, pairs) merges wrongly');
  again = ivpset (merged, 'P', 0.5);
  tally = check (tally, isempty (again.AbsTol) && again.P == 0.5 && again.Eps == 1e-5, 'P does not replace AbsTol');
  [~, a] = run (merged);
  [~, b] = run ('Eps', 1e-5, 'Hmax', 0.25, 'AbsTol', 1e-9);
  tally = check (tally, isequal (a, b), 'the merged struct runs differently from its pairs');

  % odeset's side: every field of odeset's, odeget reads them, ode45 runs
  % with the struct as with odeset's.
  options = ivpset ('RelTol', 1e-6, 'Eps', [], 'Scale', [1; 2]);
  tally = check (tally, all (ismember (fieldnames (odeset ()), fieldnames (options))), ...
                 'ivpset lacks fields of odeset: %s', strjoin (setdiff (fieldnames (odeset ()), fieldnames (options)), ', '));
  tally = check (tally, odeget (options, 'RelTol') == 1e-6 && isequal (odeget (options, 'Scale'), [1; 2]), ...
                 'odeget does not read ivpset''s struct');
  [~, a] = ode45 (f, [0 1], x0, ivpset ('RelTol', 1e-6, 'AbsTol', 1e-9));
  [~, b] = ode45 (f, [0 1], x0, odeset ('RelTol', 1e-6, 'AbsTol', 1e-9));
  tally = check (tally, isequal (a, b), 'ode45 runs differently with ivpset''s struct');

  % ivpget: any case, a default where unset, the nearest name where unknown.
  tally = check (tally, ivpget (options, 'reltol') == 1e-6 && isempty (ivpget (options, 'Hmax')) ...
                 && ivpget (options, 'MaxSteps', 7) == 7, 'ivpget reads wrongly');
  message = message_of (@() ivpget (options, 'Hmaxx'));
  tally = check (tally, strcmp (message, 'ivpget: option ''Hmaxx'' (argument 2) is not known; did you mean Hmax?'), ...
                 'ivpget: %s', message);

  % ivpset's help example runs.
  code = help_example (get_help_text ('ivpset'));
  printed = evalc (code);
  tally = check (tally, ! isempty (strfind (printed, 'x(10) = [')), 'ivpset''s example printed: %s', printed);
  printed = evalc (help_example (get_help_text ('ivpget')));
  tally = check (tally, ! isempty (strfind (printed, 'RelTol 1e-06, Hmax 0.5, MaxSteps 1e+06')), ...
                 'ivpget''s example printed: %s', printed);
  report ('options', tally);
end

function [message, identifier] = message_of (call)
  message = '(no error)';
  identifier = '';
  try
    call ();
  catch err
    message = err.message;
    identifier = err.identifier;
  end
end

function text = shift_arguments (text, by)
  % Every "argument k" of TEXT as "argument k + BY".
  [tokens, pieces] = regexp (text, 'argument (\d+)', 'tokens', 'split');
  text = pieces{1};
  for i = 1:numel (tokens)
    text = sprintf ('%sargument %d%s', text, str2double (tokens{i}{1}) + by, pieces{i + 1});
  end
end

% SPDX-License-Identifier: BSD-3-Clause
