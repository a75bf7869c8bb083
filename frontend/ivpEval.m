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
% so). xp is the derivative. components picks rows: x(i, :) for i in
% components only.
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
  if ~isstruct (sol) || ~isscalar (sol) || ~all (isfield (sol, {'x', 'y', 'idata'})) || ...
     ~isstruct (sol.idata) || ~isfield (sol.idata, 'yp')
    error ('ivp:eval:input', 'ivpEval: sol (argument 1) must be a solution of ivpSolve: sol = ivpSolve(...).');
  end
  steps = double (sol.x(:)).';
  states = double (sol.y);
  slopes = double (sol.idata.yp);
  m = numel (steps);
  if m < 1 || size (states, 2) ~= m || ~isequal (size (slopes), size (states))
    error ('ivp:eval:input', 'ivpEval: sol (argument 1) must be a solution of ivpSolve: sol = ivpSolve(...).');
  end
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
  times = double (t(:)).';
  ok = [];
  request = [];
  if isfield (sol.idata, 'hermite') && isfield (sol.idata, 'request')
    ok = double (sol.idata.hermite);
    request = sol.idata.request;
  end
  if nargout > 1
    [x, xp] = ivpDriver ('evaluate', steps, states, slopes, ok, request, times);
    xp = xp(components, :);
  else
    x = ivpDriver ('evaluate', steps, states, slopes, ok, request, times);
  end
  x = x(components, :);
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
