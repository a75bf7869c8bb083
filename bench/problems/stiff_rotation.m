function r = stiff_rotation ()
  % x' = M x with a fast decaying mode and a slow rotation, autonomous: f and
  % its Jacobian of x alone and of (t, x), x0, a span of output times, and
  % exact(t), the solution at the times t, a row each.
  M = [-1000, 0, 0; 0, -0.1, 1; 0, -1, -0.1];
  r.f_x = @(x) M * x;
  r.f_tx = @(t, x) M * x;
  r.jacobian_x = @(x) M;
  r.jacobian_tx = @(t, x) M;
  r.x0 = [1; 1; 0];
  r.tspan = linspace (0, 5, 11);
  r.exact = @(t) cell2mat (arrayfun (@(s) (expm (M * s) * [1; 1; 0])', t(:), 'UniformOutput', false));
end

% SPDX-License-Identifier: BSD-3-Clause
