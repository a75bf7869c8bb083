function [x, xp] = ivpEval (sol, t, components)
% ivpEval  Evaluate a solution of ivpSolve anywhere in its span, as deval does.
%
%   x = ivpEval(sol, t)
%   x = ivpEval(sol, t, components)
%   [x, xp] = ivpEval(...)
%
% sol is what ivpSolve returns when asked for one output,
%   sol = ivpSolve(command, f, tspan, x0, ...);
% t one or more times inside the span that the run covered, from sol.x(1)
% to sol.x(end) (up to a terminal event, or the point a failed run
% reached). Column k of x is the solution at t(k), as ivpSolve's outputs
% between steps are: exact at the steps, from the cubic Hermite polynomial
% of each step (x and f at both ends) where that is accurate, and from the
% command run again from the step's start where it is not (exponential and
% stiff steps can span what no cubic follows; sol keeps the functions to do
% so). A solution of one of the pairs ('Tsit5', 'DOP853', 'Vern9')
% evaluates from the pair's own interpolant over each step, kept in
% sol.idata.steps. xp is the derivative. components picks rows: x(i, :) for i in components only.
%
% A sol that is not as ivpSolve made it (a part removed, of another class
% or of another size) is refused with a message that names the part (id
% ivp:eval:input), and so is one whose functions are needed, where the
% command is run again, and cannot be found; a function that then returns
% what it must not is named as ivpSolve names it (id ivp:eval:result).
%
% Example:
%   sol = ivpSolve('ivpRK', @(t, x) [x(2); -x(1)], [0 pi], [0; 1]);
%   x = ivpEval(sol, [pi/6, pi/2]);
%   fprintf('sin(pi/6) = %.8f, sin(pi/2) = %.8f\n', x(1, 1), x(1, 2));
%
% See also ivpSolve, deval.

  if nargin < 2
    error ('ivp:eval:input', 'ivpEval: needs a solution of ivpSolve and the times: ivpEval(sol, t).');
  end
  if isstruct (sol) && isscalar (sol) && isfield (sol, 'idata') && isstruct (sol.idata) && ...
     isscalar (sol.idata) && isfield (sol.idata, 'complex_states') && isequal (sol.idata.complex_states, true)
    % Complex states: the run's real system of [real(y); imag(y)].
    sol.idata = rmfield (sol.idata, 'complex_states');
    if isnumeric (sol.y)
      sol.y = [real(sol.y); imag(sol.y)];
    end
    n = size (sol.y, 1) / 2;
    if nargin < 3
      components = 1:n;
    elseif ~isnumeric (components) || isempty (components) || any (components(:) ~= round (components(:))) || ...
           any (components(:) < 1) || any (components(:) > n)
      error ('ivp:eval:input', 'ivpEval: components (argument 3) must be component numbers from 1 to %d.', n);
    end
    pick = [components(:); components(:) + n];
    m = numel (components);
    if nargout > 1
      [z, zp] = ivpEval (sol, t, pick);
      xp = zp(1:m, :) + 1i * zp(m+1:end, :);
    else
      z = ivpEval (sol, t, pick);
    end
    x = z(1:m, :) + 1i * z(m+1:end, :);
    return;
  end
  [steps, states, slopes, ok, request, held] = solution_parts (sol);
  extension = method_parts (sol, numel (steps), size (states, 1));
  automatic = auto_parts (sol, numel (steps), size (states, 1));
  m = numel (steps);
  if ~isnumeric (t) || ~isreal (t) || isempty (t) || ~all (isfinite (t(:)))
    error ('ivp:eval:input', 'ivpEval: t (argument 2) must be real finite times.');
  end
  low = min (steps([1, m]));
  high = max (steps([1, m]));
  outside = find (t(:) < low | t(:) > high, 1);
  if ~isempty (outside)
    error ('ivp:eval:input', 'ivpEval: t = %g (argument 2) is outside the span of the solution, [%g, %g].', ...
           t(outside), steps(1), steps(m));
  end
  n = size (states, 1);
  if nargin < 3
    components = 1:n;
  elseif ~isnumeric (components) || isempty (components) || any (components(:) ~= round (components(:))) || ...
         any (components(:) < 1) || any (components(:) > n)
    error ('ivp:eval:input', 'ivpEval: components (argument 3) must be component numbers from 1 to %d.', n);
  end
  times = full (double (t(:))).';
  try
    if ~isempty (automatic)
      [x, xp] = auto_values (automatic, steps, states, slopes, ok, request, times, nargout > 1);
      xp = xp(components, :);
    elseif ~isempty (extension) && nargout > 1
      [x, xp] = ivpDriver ('extension', extension.method, steps, extension.steps, extension.scale, times);
      xp = xp(components, :);
    elseif ~isempty (extension)
      x = ivpDriver ('extension', extension.method, steps, extension.steps, extension.scale, times);
    elseif nargout > 1
      [x, xp] = ivpDriver ('evaluate', steps, states, slopes, ok, request, times);
      xp = xp(components, :);
    else
      x = ivpDriver ('evaluate', steps, states, slopes, ok, request, times);
    end
  catch err
    % A function of the run that now returns what it must not: the
    % driver's message, which ivpSolve raises, as ivpEval's.
    if strcmp (err.identifier, 'ivp:solve:result')
      error ('ivp:eval:result', '%s', regexprep (err.message, '^(ivpDriver: )?ivpSolve: ', 'ivpEval: '));
    end
    % A part of the run's request that the driver refuses.
    if strcmp (err.identifier, 'ivp:driver:request')
      not_a_solution (regexprep (regexprep (err.message, '^ivpDriver: the request', 'sol.idata.request'), ...
                                 '\.$', ''));
    end
    rethrow (err);
  end
  if ~isempty (held)
    % NonNegative, as in the run's outputs: no value below 0.
    x(held, :) = max (x(held, :), 0);
  end
  x = x(components, :);
end

% ---------------------------------------------------------------------------
% The solution, checked before the driver reads it: the driver takes every
% part as ivpSolve made it (its sizes from one another, its request read by
% name), so a part missing, of another class or of another size is refused
% here, with what is wrong, rather than read outside its array. The run's
% request and its functions are read only where a value comes from the
% command run again (a step whose cubic does not serve), and checked then.

function [steps, states, slopes, ok, request, held] = solution_parts (sol)
  if ~isstruct (sol) || ~isscalar (sol)
    not_a_solution ('sol is not one struct');
  end
  need_fields (sol, 'sol', {'x', 'y', 'idata'});
  if ~isstruct (sol.idata) || ~isscalar (sol.idata)
    not_a_solution ('sol.idata is not one struct');
  end
  need_fields (sol.idata, 'sol.idata', {'yp', 'hermite', 'request'});
  steps = sol.x;
  if ~is_real_array (steps) || ~isvector (steps) || ~all (isfinite (steps(:)))
    not_a_solution ('sol.x is not a vector of finite times');
  end
  steps = double (steps(:)).';
  m = numel (steps);
  if m > 1 && ~(all (diff (steps) > 0) || all (diff (steps) < 0))
    not_a_solution ('the times of sol.x neither increase nor decrease');
  end
  states = sol.y;
  if ~is_real_array (states) || ndims (states) ~= 2 || size (states, 1) < 1 || size (states, 2) ~= m
    not_a_solution (sprintf ('sol.y is not a real matrix of %d columns, one for each time of sol.x', m));
  end
  n = size (states, 1);
  slopes = sol.idata.yp;
  if ~is_real_array (slopes) || ndims (slopes) ~= 2 || size (slopes, 1) ~= n || size (slopes, 2) ~= m
    not_a_solution (sprintf ('sol.idata.yp is not a real %d-by-%d matrix, as sol.y is', n, m));
  end
  ok = sol.idata.hermite;
  if ~(islogical (ok) || is_real_array (ok)) || issparse (ok) || numel (ok) ~= m - 1
    not_a_solution (sprintf ('sol.idata.hermite does not hold %d values, one for each step of sol.x', m - 1));
  end
  states = double (states);
  slopes = double (slopes);
  ok = double (ok);
  held = [];
  request = sol.idata.request;
  if isstruct (request) && isscalar (request) && isfield (request, 'nonnegative')
    held = request.nonnegative;
    if ~(isnumeric (held) && isreal (held) && all (held(:) == round (held(:))) && all (held(:) >= 1 & held(:) <= n))
      not_a_solution (sprintf ('sol.idata.request.nonnegative is not component numbers from 1 to %d', n));
    end
    held = double (held(:));
  end
  request = [];
  if ~all (ok(:))
    % Some values come from the command run again, with the run's request.
    request = check_request (engine_request (sol), n, steps(1));
    request.nonnegative = held;
  end
end

function extension = method_parts (sol, m, n)
  % A method's solution (sol.idata.steps, the extension of each step, from
  % which every value between steps comes): its method, the scale of each
  % component and each step's extension, checked; [] for a command's.
  extension = [];
  if ~isfield (sol.idata, 'steps')
    return;
  end
  where = 'sol.idata.request';
  request = sol.idata.request;
  if ~isstruct (request) || ~isscalar (request)
    not_a_solution ([where ' is not one struct']);
  end
  need_fields (request, where, {'command', 'scale'});
  list = command_list ();
  list = list([list.method]);
  names = {list.name};
  if ~ischar (request.command) || ~any (strcmp (request.command, names))
    not_a_solution (sprintf ('sol.idata.steps is a method''s, but %s.command is not one of %s', where, ...
                             strjoin (names, ', ')));
  end
  spec = list(strcmp (names, request.command));
  scale = request.scale;
  if ~is_real_array (scale) || ~isvector (scale) || numel (scale) ~= n || ~all (isfinite (scale(:)) & scale(:) > 0)
    not_a_solution (sprintf ('%s.scale is not %d positive values, one for each row of sol.y', where, n));
  end
  % The reals of each step: affine in N (the driver's list gives them for 1 and 2).
  reals = spec.step_reals(1) + (n - 1) * diff (spec.step_reals);
  w = sol.idata.steps;
  if ~is_real_array (w) || ~isa (w, 'double') || ndims (w) ~= 2 || size (w, 1) ~= reals || size (w, 2) ~= m - 1 ...
     || ~all (isfinite (w(:)))
    not_a_solution (sprintf ('sol.idata.steps is not a finite %d-by-%d matrix, a column for each step of sol.x', ...
                             reals, m - 1));
  end
  if m > 1    % one time: the state there, as for a command's
    extension = struct ('method', request.command, 'steps', w, 'scale', full (double (scale(:))));
  end
end

function request = engine_request (sol)
  % The automatic call's steps by its stiff method are ivpStiff's engine
  % over the same functions: checked and run as ivpStiff's.
  request = sol.idata.request;
  if isfield (sol.idata, 'auto') && isstruct (request) && isscalar (request) && isfield (request, 'command') && ...
     isequal (request.command, 'auto')
    request.command = 'ivpStiff';
    if isfield (request, 'h') && isfield (request, 'hmax') && isequal (isnan (request.h), true)
      request.h = request.hmax;    % the pair's guess at the start: no first step of the engine's own
    end
  end
end

function automatic = auto_parts (sol, m, n)
  % The automatic call's solution: the method of each step (0: its pair,
  % 1: the stiff method) and the pair's steps' extensions.
  automatic = [];
  if ~isfield (sol.idata, 'auto')
    return;
  end
  a = sol.idata.auto;
  where = 'sol.idata.auto';
  if ~isstruct (a) || ~isscalar (a)
    not_a_solution ([where ' is not one struct']);
  end
  need_fields (a, where, {'pair', 'methods', 'steps'});
  list = command_list ();
  list = list([list.method]);
  names = {list.name};
  if ~ischar (a.pair) || ~any (strcmp (a.pair, names))
    not_a_solution (sprintf ('%s.pair is not one of %s', where, strjoin (names, ', ')));
  end
  request = sol.idata.request;
  if ~isstruct (request) || ~isscalar (request) || ~isfield (request, 'scale') || ~isfield (request, 'command') || ...
     ~isequal (request.command, 'auto')
    not_a_solution (sprintf ('%s is the automatic call''s, but sol.idata.request.command is not ''auto''', where));
  end
  tags = a.methods;
  if ~is_real_array (tags) || numel (tags) ~= max (m - 1, 0) || ~all (tags(:) == 0 | tags(:) == 1)
    not_a_solution (sprintf ('%s.methods does not hold %d values 0 or 1, one for each step of sol.x', where, m - 1));
  end
  spec = list(strcmp (names, a.pair));
  reals = spec.step_reals(1) + (n - 1) * diff (spec.step_reals);
  w = a.steps;
  count = sum (tags(:) == 0);
  if ~is_real_array (w) || ~isa (w, 'double') || ~(count == 0 || (ndims (w) == 2 && size (w, 1) == reals)) || ...
     size (w, 2) ~= count || ~all (isfinite (w(:)))
    not_a_solution (sprintf ('%s.steps is not a finite %d-by-%d matrix, a column for each step of its pair', ...
                             where, reals, count));
  end
  scale = request.scale;
  if ~is_real_array (scale) || ~isvector (scale) || numel (scale) ~= n || ~all (isfinite (scale(:)) & scale(:) > 0)
    not_a_solution (sprintf ('sol.idata.request.scale is not %d positive values, one for each row of sol.y', n));
  end
  if m > 1
    automatic = struct ('pair', a.pair, 'methods', double (tags(:)).', 'steps', w, 'scale', full (double (scale(:))));
  end
end

function [x, xp] = auto_values (automatic, steps, states, slopes, ok, request, times, slopes_too)
  % Each time from the step that holds it: the pair's extension, or the
  % stiff method's checked cubic (ivpDriver's evaluate over the whole mesh).
  m = numel (steps);
  n = size (states, 1);
  piece = min (max (floor (interp1 (steps, 1:m, times)), 1), m - 1);
  on_pair = automatic.methods(piece) == 0;
  x = zeros (n, numel (times));
  xp = zeros (n, numel (times));
  if any (~on_pair)
    if slopes_too
      [x(:, ~on_pair), xp(:, ~on_pair)] = ivpDriver ('evaluate', steps, states, slopes, ok, request, times(~on_pair));
    else
      x(:, ~on_pair) = ivpDriver ('evaluate', steps, states, slopes, ok, request, times(~on_pair));
    end
  end
  record = cumsum (automatic.methods == 0);
  first = find (automatic.methods == 0 & [true, automatic.methods(1:end-1) ~= 0]);
  for a = first
    b = a;
    while b < m - 1 && automatic.methods(b + 1) == 0
      b = b + 1;
    end
    here = on_pair & piece >= a & piece <= b;
    if ~any (here)
      continue;
    end
    w = automatic.steps(:, record(a):record(b));
    if slopes_too
      [x(:, here), xp(:, here)] = ivpDriver ('extension', automatic.pair, steps(a:b+1), w, automatic.scale, ...
                                             times(here));
    else
      x(:, here) = ivpDriver ('extension', automatic.pair, steps(a:b+1), w, automatic.scale, times(here));
    end
  end
end

function run = check_request (request, n, start)
  % The run's request as the command run again reads it: the command and its
  % user functions, the state's size and scale, and the engine's arguments.
  where = 'sol.idata.request';
  if ~isstruct (request) || ~isscalar (request)
    not_a_solution ([where ' is not one struct']);
  end
  need_fields (request, where, {'command', 'functions', 'labels', 'B', 't0', 'tf', 'x0', 'scale', 'eps', 'p', ...
                                'h', 'hmin', 'hmax', 'vectorized', 'pattern', 'fd_floor', 'scale_floor'});
  list = command_list ();
  list = list(~[list.method]);    % a method's values come from its extension
  names = {list.name};
  if ~ischar (request.command) || ~any (strcmp (request.command, names))
    not_a_solution (sprintf ('%s.command is not one of %s', where, strjoin (names, ', ')));
  end
  spec = list(strcmp (names, request.command));

  % Vectors of n values, n-by-n matrices.
  x0 = request.x0;
  if ~is_real_array (x0) || ~isvector (x0) || numel (x0) ~= n || ~all (isfinite (x0(:)))
    not_a_solution (sprintf ('%s.x0 is not %d finite values, one for each row of sol.y', where, n));
  end
  scale = request.scale;
  if ~is_real_array (scale) || ~isvector (scale) || numel (scale) ~= n || ~all (scale(:) > 0)
    not_a_solution (sprintf ('%s.scale is not %d positive values, one for each row of sol.y', where, n));
  end
  if spec.leading_matrix && ~(is_matrix_of (request.B, n) && all (isfinite (request.B(:))))
    not_a_solution (sprintf ('%s.B is not a real finite %d-by-%d matrix', where, n, n));
  end
  floor = request.scale_floor;
  if ~(isempty (floor) && isnumeric (floor)) && ~(is_real_array (floor) && isa (floor, 'double') && numel (floor) == n && ...
                                                  all (isfinite (floor(:)) & floor(:) >= 0))
    not_a_solution (sprintf ('%s.scale_floor is neither [] nor %d finite values at least 0', where, n));
  end
  pattern = request.pattern;
  if ~((isnumeric (pattern) || islogical (pattern)) && isempty (pattern)) && ...
     ~(issparse (pattern) && size (pattern, 1) == n && size (pattern, 2) == n)
    not_a_solution (sprintf ('%s.pattern is neither [] nor a sparse %d-by-%d matrix', where, n, n));
  end

  % The engine's numbers, one real value each (double, or logical for the
  % switch), as ivpSolve makes them.
  numbers = {'t0', 'tf', 'eps', 'p', 'h', 'hmin', 'hmax', 'fd_floor', 'vectorized'};
  wanted = {'a finite time, the first of sol.x', 'a finite time other than t0', 'a positive finite number', ...
            'a finite number at least 0', 'a finite non-zero number', 'NaN or a finite number at least 0', ...
            'a positive number', 'a number at least 0', 'true or false'};
  values = {request.t0, request.tf, request.eps, request.p, request.h, request.hmin, request.hmax, ...
            request.fd_floor, request.vectorized};
  one = (cellfun ('isclass', values, 'double') | cellfun ('islogical', values)) & ...
        cellfun ('prodofsize', values) == 1 & cellfun ('isreal', values);
  v = NaN (1, numel (values));
  v(one) = full ([values{one}]);
  finite = isfinite (v);
  fits = one & [finite(1) && v(1) == start, finite(2) && v(2) ~= v(1), finite(3) && v(3) > 0, ...
                finite(4) && v(4) >= 0, finite(5) && v(5) ~= 0, isnan(v(6)) || (finite(6) && v(6) >= 0), ...
                v(7) > 0, v(8) >= 0, ~isnan(v(9))];
  bad = find (~fits, 1);
  if ~isempty (bad)
    not_a_solution (sprintf ('%s.%s is not %s', where, numbers{bad}, wanted{bad}));
  end

  % The user functions, in the command's order, and how messages name them.
  count = numel (spec.labels);
  if ~iscell (request.functions) || numel (request.functions) ~= count
    not_a_solution (sprintf ('%s.functions is not a cell of %d, %s', where, count, strjoin (spec.labels, ', ')));
  end
  labels = request.labels;
  if ~iscell (labels) || numel (labels) ~= count || ...
     ~all ((cellfun ('isclass', labels, 'char') & cellfun ('size', labels, 1) <= 1) | ...
           (cellfun ('isclass', labels, 'double') & cellfun ('isempty', labels)))
    not_a_solution (sprintf ('%s.labels is not a cell of %d texts', where, count));
  end
  for j = 1:count
    check_function (request.functions{j}, spec.labels{j}, spec.optional(j), ...
                    sprintf ('%s.functions{%d}', where, j), n);
  end
  check_mass (request, where, n);
  run = evaluation_request (request, spec.leading_matrix, numbers, v);
end

function run = evaluation_request (request, leading_matrix, numbers, values)
  % What the command run again reads, from the checked parts alone; the rest
  % of a run's request (its outputs, events, output function) plays no part
  % in a value between steps, so an edit of it cannot reach the driver.
  run = struct ('mode', 'run', 'command', request.command, 'functions', {request.functions}, ...
                'labels', {request.labels}, 'B', [], 'tout', [], 'refine', 1, ...
                'x0', full (double (request.x0(:))), 'scale', full (double (request.scale(:))), ...
                'max_steps', Inf, 'pattern', request.pattern, 'events', [], 'events_label', '', ...
                'events_t0', {{}}, 'output', [], 'output_label', '', 'output_sel', [], 'nonnegative', [], ...
                'progress', false, 'keep_mesh', false);
  for k = 1:numel (numbers)
    run.(numbers{k}) = values(k);
  end
  run.vectorized = values(end) ~= 0;
  if leading_matrix
    run.B = full (double (request.B));
  end
  if ~issparse (run.pattern)
    run.pattern = [];
  end
  for j = 1:numel (run.labels)
    if ~ischar (run.labels{j})
      run.labels{j} = '';
    end
  end
  % The driver's other fields (how the run solved its linear systems, and
  % the like) as the run had them; the driver checks them, and its refusal
  % is ivpEval's (see the caller).
  names = ivpDriver ('fields');
  for k = 1:numel (names)
    if ~isfield (run, names{k}) && isfield (request, names{k})
      run.(names{k}) = request.(names{k});
    end
  end
end

function check_function (u, label, optional, where, n)
  % A handle or a name of a function that can be found, a constant
  % Jacobian, or nothing where the command may do without.
  if (isnumeric (u) || ischar (u)) && isempty (u)
    if ~optional
      error ('ivp:eval:input', 'ivpEval: sol needs %s (%s), which is empty.', label, where);
    end
  elseif ischar (u)
    if size (u, 1) ~= 1
      not_a_solution (sprintf ('%s (%s) is a text of %d rows, not a function name', where, label, size (u, 1)));
    end
    if ~names_function (u)
      error ('ivp:eval:input', 'ivpEval: sol needs %s (%s), but ''%s'' names no function that can be found.', ...
             label, where, u);
    end
  elseif isa (u, 'function_handle')
    if ~handle_found (u)
      error ('ivp:eval:input', 'ivpEval: sol needs %s (%s), but %s names no function that can be found.', ...
             label, where, func2str_at (u));
    end
  elseif ~(strcmp (label, 'FJ') && (is_matrix_of (u, n) || is_sparse_matrix_of (u, n)))
    not_a_solution (sprintf ('%s (%s) is neither a function handle nor a function name%s', where, label, ...
                             jacobian_text (label, n)));
  end
end

function text = jacobian_text (label, n)
  text = '';
  if strcmp (label, 'FJ')
    text = sprintf (' nor a real %d-by-%d matrix', n, n);
  end
end

function text = func2str_at (u)
  text = func2str (u);
  if ~strncmp (text, '@', 1)
    text = ['@' text];
  end
end

function yes = names_function (name)
  found = exist (name);
  yes = found >= 2 && found ~= 7;
end

function yes = handle_found (u)
  % A handle whose function can be found (a built-in one has no count of
  % inputs, but is found by name).
  yes = true;
  try
    nargin (u);
  catch
    info = functions (u);
    yes = strcmp (info.type, 'simple') && names_function (regexprep (func2str (u), '^@', ''));
  end
end

function yes = is_real_array (v)
  yes = isnumeric (v) && isreal (v) && ~issparse (v);
end

function check_mass (request, where, n)
  % M x' = f: a constant mass matrix (full or sparse) or M(t), or neither.
  if isfield (request, 'mass')
    mass = request.mass;
    if ~(isnumeric (mass) && isempty (mass)) && ~(isnumeric (mass) && isreal (mass) && isa (mass, 'double') && ...
                                                  ndims (mass) == 2 && size (mass, 1) == n && size (mass, 2) == n && ...
                                                  all (isfinite (nonzeros (mass))))
      not_a_solution (sprintf ('%s.mass is neither [] nor a real finite %d-by-%d matrix', where, n, n));
    end
  end
  if isfield (request, 'mass_function')
    u = request.mass_function;
    if isnumeric (u) && ~isempty (u)
      not_a_solution (sprintf ('%s.mass_function is neither [] nor a function of t', where));
    end
    check_function (u, 'Mass', true, sprintf ('%s.mass_function', where), n);
  end
end

function yes = is_matrix_of (v, n)
  yes = is_real_array (v) && ndims (v) == 2 && size (v, 1) == n && size (v, 2) == n;
end

function yes = is_sparse_matrix_of (v, n)
  % A constant Jacobian kept sparse for a banded or sparse W.
  yes = issparse (v) && isreal (v) && size (v, 1) == n && size (v, 2) == n;
end

function need_fields (s, where, names)
  missing = find (~isfield (s, names), 1);
  if ~isempty (missing)
    not_a_solution (sprintf ('%s has no field %s', where, names{missing}));
  end
end

function not_a_solution (what)
  error ('ivp:eval:input', 'ivpEval: sol (argument 1) must be a solution of ivpSolve: sol = ivpSolve(...); %s.', what);
end

function list = command_list ()
  persistent commands
  if isempty (commands)
    commands = [ivpDriver('commands'), ivpDriver('methods')];
  end
  list = commands;
end

%!test
%! % Exact at the steps, and between them as accurate as the run.
%! sol = ivpSolve ('ivpRK', @(t, x) [x(2); -x(1)], [0 pi], [0; 1], 'Eps', 1e-10);
%! assert (ivpEval (sol, sol.x), sol.y, 0);
%! t = linspace (0, pi, 101);
%! [x, xp] = ivpEval (sol, t);
%! assert (x, [sin(t); cos(t)], 1e-8);
%! assert (xp, [cos(t); -sin(t)], 1e-6);
%! assert (ivpEval (sol, t, 2), cos (t), 1e-8);
%!error <outside the span> ivpEval (ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1), 2)
%!error <must be a solution of ivpSolve> ivpEval (struct ('x', 1), 0.5)

%!demo
%! % The solution of a run, evaluated on a fine grid afterwards.
%! sol = ivpSolve ('ivpStiff', @(t, x) [x(2); 100 * (1 - x(1)^2) * x(2) - x(1)], [0 200], [2; 0]);
%! t = linspace (0, 200, 2001);
%! plot (t, ivpEval (sol, t, 1), sol.x, sol.y(1, :), 'o');
%! legend ('ivpEval on a fine grid', 'the steps');

% SPDX-License-Identifier: BSD-3-Clause
