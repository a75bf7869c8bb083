function stiff_scan_references ()
  % Prints the reference states of rosenbrock_scan_test.cpp: Robertson, Van
  % der Pol (mu = 1000), HIRES and OREGO at the scan's end times, by lsode
  % (ODEPACK's BDF code, with the analytic Jacobian; bench/helpers/lsode_final.m) at
  % a relative tolerance of 1e-13 and an absolute one of 1e-22, with the
  % largest difference from a run at 1e-12 and 1e-20 beside each row
  % (relative to the larger of 1e-3 and the largest component). The right-
  % hand sides are those of the examples and benchmarks. Run with
  % octave-cli.
  top = fullfile (fileparts (mfilename ('fullpath')), '..', '..');
  addpath (fullfile (top, 'bench', 'problems'), fullfile (top, 'bench', 'helpers'), fullfile (top, 'examples'));
  problems = {
    'robertson', @(x, t) robertson_rhs(x), @(x, t) robertson_jacobian(x), [1; 0; 0], ...
        [1e-3, 1e-2, 1e-1, 1, 10, 100, 1e3, 1e4, 1e5]
    'van_der_pol', @(x, t) vdp_rhs(t, x), @(x, t) vdp_jacobian(t, x), [2; 0], [1, 10, 100, 300, 1000, 2000, 3000]
    'hires', @(x, t) hires_rhs(t, x), @(x, t) hires_jacobian(t, x), [1; 0; 0; 0; 0; 0; 0; 0.0057], ...
        [1, 5, 10, 100, 321.8122]
    'orego', @orego, @orego_jacobian, [1; 2; 3], [10, 30, 60, 120, 180, 240, 360]};
  for k = 1:size (problems, 1)
    name = problems{k, 1};
    fcn = problems(k, 2:3);
    x0 = problems{k, 4};
    times = problems{k, 5};
    fprintf ('%s\n', name);
    for i = 1:numel (times)
      tight = lsode_final (fcn, x0, times(i), 1e-13, 1e-22, 1e7)';
      looser = lsode_final (fcn, x0, times(i), 1e-12, 1e-20, 1e7)';
      fprintf ('  {%.10g, {', times(i));
      fprintf ('%.17g, ', tight(1:end - 1));
      fprintf ('%.17g}},  // %.1e\n', tight(end), max (abs (tight - looser)) / max (1e-3, max (abs (tight))));
    end
  end
end

% OREGO of the test set: the Oregonator, Field and Noyes's model of the
% Belousov-Zhabotinskii reaction, as lsode takes it.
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
