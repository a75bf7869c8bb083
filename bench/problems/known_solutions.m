function cases = known_solutions ()
  % One problem per command with its exact solution, parameters captured:
  % name ('<command>, <problem>'), command, fun (as ivpSolve takes it),
  % tspan, x0, and exact(t), the solution at the times t, a row each.
  c = struct ('name', {}, 'command', {}, 'fun', {}, 'tspan', {}, 'x0', {}, 'exact', {});
  w = 3;           % an oscillator x'' = -w^2 x
  c(end+1) = struct ('name', 'ivpRK, oscillator', 'command', 'ivpRK', 'fun', @(t, x) [x(2); -w^2 * x(1)], ...
                     'tspan', linspace (0, 4, 21), 'x0', [1; 0], 'exact', @(t) [cos(w * t(:)), -w * sin(w * t(:))]);
  lambda = 1e4;    % stiff decay onto cos t
  c(end+1) = struct ('name', 'ivpStiff, stiff decay onto cos t', 'command', 'ivpStiff', ...
                     'fun', {{@(t, x) -lambda * (x - cos (t)) - sin (t), @(t, x) -lambda, @(t, x) -lambda * sin (t) - cos (t)}}, ...
                     'tspan', linspace (0, 3, 16), 'x0', 1, 'exact', @(t) cos (t(:)));
  r = stiff_rotation ();
  c(end+1) = struct ('name', 'ivpStiffA, stiff rotation', 'command', 'ivpStiffA', 'fun', {{r.f_x, r.jacobian_x}}, ...
                     'tspan', r.tspan, 'x0', r.x0, 'exact', r.exact);
  c(end+1) = struct ('name', 'ivpExpo, stiff rotation', 'command', 'ivpExpo', 'fun', {{r.f_tx, r.jacobian_tx}}, ...
                     'tspan', r.tspan, 'x0', r.x0, 'exact', r.exact);
  M = [-1, 4; -4, -1];    % A(t) = (1 + sin t / 2) M, so x = expm (M (t + (1 - cos t) / 2)) x0
  c(end+1) = struct ('name', 'ivpExpoA, varying rate', 'command', 'ivpExpoA', ...
                     'fun', {{@(t) (1 + sin (t) / 2) * M, @(t) [0; 0]}}, 'tspan', linspace (0, 2, 11), 'x0', [1; 1], ...
                     'exact', @(t) cell2mat (arrayfun (@(s) (expm (M * (s + (1 - cos (s)) / 2)) * [1; 1])', t(:), 'UniformOutput', false)));
  n = 8;      % heat equation with a source that keeps u = sin(pi x) e^(-t) + x (1 - x) exact
  B = (n + 1)^2 * (diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1));
  xs = (1:n)' / (n + 1);
  u = @(t) sin (pi * xs) * exp (-t) + xs .* (1 - xs);
  du = @(t) -sin (pi * xs) * exp (-t);
  c(end+1) = struct ('name', 'ivpExpoU, forced heat equation', 'command', 'ivpExpoU', ...
                     'fun', {{B, @(t, x) du(t) - B * u(t)}}, 'tspan', linspace (0, 1, 6), 'x0', u (0), ...
                     'exact', @(t) cell2mat (arrayfun (@(s) u (s)', t(:), 'UniformOutput', false)));
  cases = c;
end

% SPDX-License-Identifier: BSD-3-Clause
