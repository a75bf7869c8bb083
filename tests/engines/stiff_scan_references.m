function stiff_scan_references ()
  % Prints the reference states of rosenbrock_scan_test.cpp: Robertson, Van
  % der Pol (mu = 1000), HIRES and OREGO at the scan's end times, by lsode
  % (ODEPACK's BDF code, with the analytic Jacobian) at a relative tolerance
  % of 1e-13 and an absolute one of 1e-22, with the largest difference from
  % a run at 1e-12 and 1e-20 beside each row (relative to the larger of
  % 1e-3 and the largest component). Run with octave-cli from this folder.
  lsode_options ('integration method', 'stiff');
  lsode_options ('step limit', 10000000);
  problems = {
    'robertson', @robertson, @robertson_jacobian, [1; 0; 0], [1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5]
    'van_der_pol', @van_der_pol, @van_der_pol_jacobian, [2; 0], [1, 10, 100, 300, 1000, 2000, 3000]
    'hires', @hires, @hires_jacobian, [1; 0; 0; 0; 0; 0; 0; 0.0057], [1, 5, 10, 100, 321.8122]
    'orego', @orego, @orego_jacobian, [1; 2; 3], [10, 30, 60, 120, 180, 240, 360]};
  for k = 1:rows (problems)
    [name, f, jacobian, x0, times] = problems{k, :};
    tight = run (f, jacobian, x0, times, 1e-13, 1e-22);
    looser = run (f, jacobian, x0, times, 1e-12, 1e-20);
    fprintf ('%s\n', name);
    for i = 1:numel (times)
      fprintf ('  {%.10g, {', times(i));
      fprintf ('%.17g, ', tight(i, 1:end - 1));
      fprintf ('%.17g}},  // %.1e\n', tight(i, end), ...
               max (abs (tight(i, :) - looser(i, :))) / max (1e-3, max (abs (tight(i, :)))));
    end
  end
end

function x = run (f, jacobian, x0, times, relative, absolute)
  lsode_options ('relative tolerance', relative);
  lsode_options ('absolute tolerance', absolute);
  [x, state, message] = lsode ({f, jacobian}, x0, [0, times]);
  if (state ~= 2)
    error (message);
  end
  x = x(2:end, :);
end

function y = robertson (x, t)
  y = [-0.04 * x(1) + 1e4 * x(2) * x(3); 0.04 * x(1) - 1e4 * x(2) * x(3) - 3e7 * x(2)^2; 3e7 * x(2)^2];
end
function J = robertson_jacobian (x, t)
  J = [-0.04, 1e4 * x(3), 1e4 * x(2); 0.04, -1e4 * x(3) - 6e7 * x(2), -1e4 * x(2); 0, 6e7 * x(2), 0];
end
function y = van_der_pol (x, t)
  y = [x(2); 1000 * (1 - x(1)^2) * x(2) - x(1)];
end
function J = van_der_pol_jacobian (x, t)
  J = [0, 1; -2000 * x(1) * x(2) - 1, 1000 * (1 - x(1)^2)];
end
function o = hires (y, t)
  o = [-1.71 * y(1) + 0.43 * y(2) + 8.32 * y(3) + 0.0007
       1.71 * y(1) - 8.75 * y(2)
       -10.03 * y(3) + 0.43 * y(4) + 0.035 * y(5)
       8.32 * y(2) + 1.71 * y(3) - 1.12 * y(4)
       -1.745 * y(5) + 0.43 * y(6) + 0.43 * y(7)
       -280 * y(6) * y(8) + 0.69 * y(4) + 1.71 * y(5) - 0.43 * y(6) + 0.69 * y(7)
       280 * y(6) * y(8) - 1.81 * y(7)
       -280 * y(6) * y(8) + 1.81 * y(7)];
end
function J = hires_jacobian (y, t)
  J = zeros (8);
  J(1, 1:3) = [-1.71, 0.43, 8.32];
  J(2, 1:2) = [1.71, -8.75];
  J(3, 3:5) = [-10.03, 0.43, 0.035];
  J(4, 2:4) = [8.32, 1.71, -1.12];
  J(5, 5:7) = [-1.745, 0.43, 0.43];
  J(6, 4:8) = [0.69, 1.71, -280 * y(8) - 0.43, 0.69, -280 * y(6)];
  J(7, 6:8) = [280 * y(8), -1.81, 280 * y(6)];
  J(8, 6:8) = [-280 * y(8), 1.81, -280 * y(6)];
end
function y = orego (x, t)
  y = [77.27 * (x(2) + x(1) * (1 - 8.375e-6 * x(1) - x(2)))
       (x(3) - (1 + x(1)) * x(2)) / 77.27
       0.161 * (x(1) - x(3))];
end
function J = orego_jacobian (x, t)
  J = [77.27 * (1 - 2 * 8.375e-6 * x(1) - x(2)), 77.27 * (1 - x(1)), 0
       -x(2) / 77.27, -(1 + x(1)) / 77.27, 1 / 77.27
       0.161, 0, -0.161];
end

% SPDX-License-Identifier: BSD-3-Clause
