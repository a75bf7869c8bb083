function [opts, given] = parse_options (args, n, spec, how)
  % The options of ivpSolve, and of ivpset, checked one set of ways:
  % opts = parse_options(args, n, spec) reads args (a struct, name-value
  % pairs, or both) for ivpSolve's run with N components and the command of
  % spec; given holds each option set, under its own name as written in the
  % table below, with the value as given. ivpset calls it with N and spec
  % empty (not known yet: what depends on them is checked by ivpSolve) and
  % how = struct('caller', 'ivpset', 'id', 'ivp:set:input', 'first', k,
  % 'unset', true): first, the number of the argument args{1} is; unset: a
  % pair with the value [] unsets its option (in given as []).
  if nargin < 4
    how = struct ('caller', 'ivpSolve', 'id', 'ivp:solve:input', 'first', 5);
  end
  % Every name ivpSolve knows, in the case it is written, ode45's among them,
  % and ode45's that it refuses.
  names = {'Eps', 'P', 'H', 'Hmin', 'Hmax', 'Scale', 'MaxSteps', 'Refine', 'Events', 'OutputFcn', ...
           'OutputSel', 'NonNegative', 'Vectorized', 'JPattern', 'Jacobian', 'CheckJacobian', 'Stats', ...
           'LinearSolver', 'Progress', 'RelTol', 'AbsTol', 'InitialStep', 'MaxStep', 'JConstant', ...
           'Mass', 'MStateDependence', 'MvPattern', 'MassSingular'};
  refused = {'InitialSlope', 'MaxOrder', 'BDF', 'NormControl'};
  if ischar (args) && strcmp (args, 'names')
    opts = names;      % parse_options('names'): the two lists, for ivpset
    given = refused;
    return;
  elseif ischar (args) && strcmp (args, 'nearest')
    if nargin >= 3
      opts = nearest (n, spec);   % parse_options('nearest', name, candidates): the nearest of them
    else
      opts = nearest (n, [names, refused]);   % parse_options('nearest', name), for ivpget
    end
    return;
  elseif ischar (args) && strcmp (args, 'refine_limit')
    opts = refine_limit ();
    return;
  end
  opts = struct ('Eps', [], 'P', [], 'H', [], 'Hmin', NaN, 'Hmax', [], 'Scale', 1, 'MaxSteps', 1e6, ...
                 'Refine', [], 'Events', [], 'OutputFcn', [], 'OutputSel', [], 'NonNegative', [], ...
                 'Vectorized', false, 'JPattern', [], 'Jacobian', [], 'CheckJacobian', true, ...
                 'LinearSolver', 'auto', 'Stats', false, 'Progress', false, 'AbsTol', [], ...
                 'Mass', [], 'MStateDependence', '', 'MvPattern', [], 'MassSingular', 'maybe');
  given = struct ();
  % Which of ode45's names stand for which of ours.
  same = struct ('RelTol', 'Eps', 'InitialStep', 'H', 'MaxStep', 'Hmax');
  [pairs, where] = option_pairs (args, how);
  set_by = struct ();     % which name set each of ours
  for i = 1:numel (where)
    name = pairs{2*i-1};
    value = pairs{2*i};
    at = where{i};
    if ~ischar (name) || isempty (name) || size (name, 1) ~= 1
      refuse (how, 'argument %d must be an option name (help ivpSolve lists them).', at.name);
    end
    known = find (strcmpi (name, names));
    if isempty (known)
      if any (strcmpi (name, refused)) && ~isempty (value) && ~is_off (value)
        refuse (how, ['ode45''s option %s (%s) is not supported: ivpSolve solves ' ...
                      'x'' = f(t, x) with explicit, Rosenbrock and exponential methods (help ' ...
                      'ivpSolve lists what of ode45 it supports).'], refused{strcmpi(name, refused)}, at.text);
      elseif any (strcmpi (name, refused))
        continue;    % left at ode45's default: nothing asked
      end
      refuse (how, 'option ''%s'' (%s) is not known; did you mean %s?', name, at.text, nearest (name, names));
    end
    name = names{known};
    if isempty (value) && (at.from_struct || isfield (how, 'unset'))
      if isfield (how, 'unset')
        given.(name) = [];   % ivpset: a pair of [] unsets, as odeset's does
      end
      continue;      % odeset's unset fields
    end
    if isfield (same, name)
      ours = same.(name);
    else
      ours = name;
    end
    if isfield (set_by, ours) && ~strcmp (set_by.(ours), name)
      refuse (how, '%s (%s) and %s are the same option; give one of them.', name, at.text, set_by.(ours));
    end
    set_by.(ours) = name;
    opts.(ours) = check_option (name, value, at.value_text, n, spec, how);
    given.(name) = value;
  end
  if ~isempty (opts.AbsTol) && (isfield (set_by, 'Scale') || isfield (set_by, 'P'))
    refuse (how, ['AbsTol is for ode45''s test, Scale and P for the commands'' own measure; ' ...
                  'give AbsTol or Scale and P, not both.']);
  end
end

function refuse (how, format, varargin)
  error (how.id, ['%s: ' format], how.caller, varargin{:});
end

function [pairs, where] = option_pairs (args, how)
  % The name-value pairs of a struct and of the arguments after it, with
  % where each came from, for the messages.
  pairs = {};
  where = {};
  first = how.first;     % argument number of args{1}
  solve = ~isfield (how, 'unset');
  if solve && ~isempty (args) && isnumeric (args{1}) && isempty (args{1})
    args{1} = struct ();  % ode45's [] for no options
  end
  if ~isempty (args) && isstruct (args{1})
    if ~isscalar (args{1})
      refuse (how, 'options (argument %d) must be one struct.', first);
    end
    fields = fieldnames (args{1});
    for i = 1:numel (fields)
      pairs(end+1:end+2) = {fields{i}, args{1}.(fields{i})};
      text = sprintf ('a field of the options, argument %d', first);
      where{end+1} = struct ('name', first, 'text', text, 'value_text', text, 'from_struct', true);
    end
    args = args(2:end);
    first = first + 1;
    if solve && ~isempty (args) && ~ischar (args{1})
      refuse (how, ['extra parameters after the options (argument %d on) are not supported: capture ' ...
                    'them in an anonymous function, as in ivpSolve(''ivpRK'', @(t, x) f(t, x, p1, p2), ' ...
                    'tspan, x0, options).'], first);
    end
  end
  if mod (numel (args), 2) ~= 0
    refuse (how, 'options come in name-value pairs; argument %d has no value.', first + numel (args) - 1);
  end
  for i = 1:2:numel (args)
    pairs(end+1:end+2) = args(i:i+1);
    at = first + i - 1;
    where{end+1} = struct ('name', at, 'text', sprintf ('argument %d', at), ...
                           'value_text', sprintf ('argument %d', at + 1), 'from_struct', false);
  end
end

function yes = is_off (value)
  yes = (ischar (value) && strcmpi (value, 'off')) || (islogical (value) && isscalar (value) && ~value);
end

function best = nearest (name, names)
  % The known name with the fewest edits (insertions, deletions,
  % substitutions, ignoring case) from the one given.
  best = names{1};
  fewest = Inf;
  a = lower (name);
  for k = 1:numel (names)
    b = lower (names{k});
    d = 0:numel (b);
    for i = 1:numel (a)
      previous = d;
      d(1) = i;
      for j = 1:numel (b)
        d(j+1) = min ([previous(j+1) + 1, d(j) + 1, previous(j) + (a(i) ~= b(j))]);
      end
    end
    if d(end) < fewest
      fewest = d(end);
      best = names{k};
    end
  end
end

function value = check_option (name, value, at, n, spec, how)
  % With n empty (ivpset), what depends on the number of components is left
  % to ivpSolve; with spec empty, so is whether the command takes a Jacobian.
  known_n = ~isempty (n);
  numeric = (isnumeric (value) || islogical (value)) && isreal (value) && ~isempty (value);
  finite = numeric && all (isfinite (nonzeros (value)));   % a zero is finite: sparse values alone
  scalar = numeric && isscalar (value);
  switch name
    case {'Eps', 'RelTol'}
      ok = finite && scalar && value > 0;
      what = 'a positive finite number';
    case {'P', 'Hmin'}
      ok = finite && scalar && value >= 0;
      what = 'a finite number at least 0';
    case 'H'
      ok = finite && scalar && value ~= 0;
      what = 'a finite non-zero number (its size is used)';
    case 'InitialStep'
      ok = finite && scalar && value > 0;
      what = 'a positive finite number, as for ode45 (the direction is tspan''s)';
    case 'Hmax'
      ok = scalar && ~isnan (value) && value ~= 0;
      what = 'a non-zero number (its size is used; Inf: no cap)';
    case 'MaxStep'
      ok = scalar && ~isnan (value) && value > 0;
      what = 'a positive number, as for ode45 (Inf: no cap; the direction is tspan''s)';
    case {'Scale', 'AbsTol'}
      ok = finite && isvector (value) && all (value(:) > 0) && (isscalar (value) || ~known_n || numel (value) == n);
      if known_n
        what = sprintf ('a positive finite number or a vector of %d of them, one per component', n);
      else
        what = 'a positive finite number or a vector of them, one per component';
      end
    case 'MaxSteps'
      ok = scalar && value >= 1 && (value == round (value) || isinf (value));
      what = 'a positive whole number';
    case 'Refine'
      ok = finite && scalar && value >= 1 && value == round (value) && value <= refine_limit ();
      what = sprintf ('a whole number from 1 to %d', refine_limit ());
    case {'Events', 'OutputFcn'}
      ok = isa (value, 'function_handle') || (ischar (value) && size (value, 1) == 1 && ~isempty (value)) ...
           || (isnumeric (value) && isempty (value));
      what = 'a function handle or a function name';
      if ok && ischar (value)
        check_name (value, sprintf ('%s (%s)', name, at), how);
      end
    case {'OutputSel', 'NonNegative'}
      ok = (numeric && isvector (value) && all (value(:) == round (value(:))) && all (value(:) >= 1) ...
            && (~known_n || all (value(:) <= n))) || (isnumeric (value) && isempty (value));
      if known_n
        what = sprintf ('a vector of component numbers from 1 to %d', n);
      else
        what = 'a vector of component numbers from 1 on';
      end
      value = double (value(:));
    case 'JPattern'
      ok = numeric && ndims (value) == 2 && size (value, 1) == size (value, 2) && (~known_n || size (value, 1) == n);
      if known_n
        what = sprintf ('an %d-by-%d matrix, nonzero where f_i depends on x_j', n, n);
      else
        what = 'an N-by-N matrix, nonzero where f_i depends on x_j';
      end
      if ok
        value = sparse (double (value ~= 0));
      end
    case 'Jacobian'
      if ~isempty (spec) && ~spec.has_jacobian
        refuse (how, 'Jacobian (%s): %s takes no Jacobian.', at, spec.name);
      end
      square = ndims (value) == 2 && size (value, 1) == size (value, 2) && (~known_n || size (value, 1) == n);
      % A complex matrix is the Jacobian of complex states (ivpSolve takes
      % its real form).
      ok = isa (value, 'function_handle') || (ischar (value) && size (value, 1) == 1 && ~isempty (value)) ...
           || (isnumeric (value) && ~isempty (value) && all (isfinite (value(:))) && square);
      if known_n
        what = sprintf ('df/dx, a function or a finite %d-by-%d matrix', n, n);
      else
        what = 'df/dx, a function or a finite N-by-N matrix';
      end
      if ok && ischar (value)
        check_name (value, sprintf ('Jacobian (%s)', at), how);
      end
    case 'LinearSolver'
      solvers = {'auto', 'dense', 'banded', 'sparse'};
      ok = ischar (value) && size (value, 1) == 1 && any (strcmpi (value, solvers));
      what = '''auto'', ''dense'', ''banded'' or ''sparse''';
      if ok
        value = lower (value);
      end
    case {'Mass', 'MStateDependence', 'MvPattern', 'MassSingular'}
      [value, ok, what] = check_mass_option (name, value, at, n, spec, how);
    otherwise   % the switches: CheckJacobian, Stats, Progress, Vectorized, JConstant
      if ischar (value) && any (strcmpi (value, {'on', 'off'}))
        value = strcmpi (value, 'on');
      end
      ok = (isnumeric (value) || islogical (value)) && isscalar (value) && isreal (value) && ~isnan (value);
      what = 'true or false (or ''on'' or ''off'')';
      if ok
        value = value ~= 0;
      end
  end
  if ~ok
    refuse (how, '%s (%s) must be %s.', name, at, what);
  end
  if isnumeric (value) && ~issparse (value) && ~any (strcmp (name, {'Jacobian', 'OutputSel', 'NonNegative', 'Mass'}))
    value = abs (double (value));
  end
end

function [value, ok, what] = check_mass_option (name, value, at, n, spec, how)
  % ode15s's mass options, for M x' = f with M constant or M(t): the
  % Rosenbrock commands (spec.structured: their engine has the mass entries)
  % take them; M(t, x) is refused with the reason.
  known_n = ~isempty (n);
  state_dependent = ['a mass matrix that depends on the state, M(t, x), is not supported: ivpSolve ' ...
                     'takes M constant or M(t) (MStateDependence ''none'')'];
  switch name
    case 'Mass'
      if ~isempty (spec) && ~spec.structured && ~isempty (value)
        refuse (how, ['Mass (%s): %s takes no mass matrix; ivpStiff and ivpStiffA take M x'' = f ' ...
                      '(M constant, full or sparse; M(t) with ivpStiff).'], at, spec.name);
      end
      square = ndims (value) == 2 && size (value, 1) == size (value, 2) && (~known_n || size (value, 1) == n);
      ok = isa (value, 'function_handle') || (ischar (value) && size (value, 1) == 1 && ~isempty (value)) ...
           || (isnumeric (value) && isempty (value)) ...
           || ((isnumeric (value) || islogical (value)) && isreal (value) && square && all (isfinite (nonzeros (value))));
      if known_n
        what = sprintf ('a real finite %d-by-%d matrix (full or sparse) or a function M(t)', n, n);
      else
        what = 'a real finite N-by-N matrix (full or sparse) or a function M(t)';
      end
      if ok && ischar (value)
        check_name (value, sprintf ('Mass (%s)', at), how);
      elseif ok && (isnumeric (value) || islogical (value)) && ~isempty (value)
        value = double (value);
      end
    case 'MStateDependence'
      ok = ischar (value) && size (value, 1) == 1 && any (strcmpi (value, {'none', 'weak', 'strong'}));
      what = '''none'', ''weak'' or ''strong''';
      if ok && ~strcmpi (value, 'none')
        refuse (how, 'MStateDependence ''%s'' (%s): %s.', lower (value), at, state_dependent);
      end
      if ok
        value = lower (value);
      end
    case 'MvPattern'
      ok = isnumeric (value) && isempty (value);
      what = '[]';
      if ~ok
        refuse (how, 'MvPattern (%s) is the pattern of d(M(t, x) v)/dx: %s.', at, state_dependent);
      end
    case 'MassSingular'
      ok = ischar (value) && size (value, 1) == 1 && any (strcmpi (value, {'yes', 'no', 'maybe'}));
      what = '''yes'', ''no'' or ''maybe''';
      if ok
        value = lower (value);
      end
  end
end

function limit = refine_limit ()
  % The most points a step that Refine asks for: more is an output of
  % millions of rows from a few steps; a grid in tspan gives any times.
  limit = 1000;
end

function check_name (name, what, how)
  % As ivpSolve checks the names of its user functions.
  found = exist (name);
  if found < 2 || found == 7
    refuse (how, '%s is ''%s'', which names no function that can be found.', what, name);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
