% Where the exponential commands win: a fast linear oscillator (omega = 1000)
% weakly coupled to a slow cubic one, x = [q1; p1; q2; p2], with the energy
%   p1^2/2 + omega^2 q1^2/2 + p2^2/2 + q2^4/4 + q1^2 q2^2/2,
% to t = 10, some 1600 periods of the fast oscillator. ivpExpoU carries the
% linear part B exactly by its exponential and g (the cubic force and the
% coupling) by Lawson's method, with steps far longer than the fast period;
% lsode (BDF, with the Jacobian) must follow every fast period, and at the
% same tolerance ends far from the answer. Both are checked against a
% reference from ivpExpo at eps = 1e-13 (bench/versus/oscillatory_versus_solvers.m
% computes it).

T = 10;
x0 = [1e-3; 0; 1; 0];
B = stiff_oscillator_linear ();
reference = [-0.00095149620964827; 0.30766110667656; -0.51229256849411; -0.68232105874698];
eps_tol = 1e-6;

tic;
x = ivpExpoU (B, 'stiff_oscillator_coupling', 0, T, x0, T, 1e-12, T, eps_tol, 1);
seconds = toc;
if exist ('OCTAVE_VERSION', 'builtin')
  bdf = 'lsode';
  lsode_options ('integration method', 'stiff');
  lsode_options ('relative tolerance', eps_tol);
  lsode_options ('absolute tolerance', eps_tol);
  lsode_options ('step limit', 1e6);
  tic;
  y = lsode ({@(x, t) stiff_oscillator_rhs(t, x), @(x, t) stiff_oscillator_jacobian(t, x)}, x0, [0, T]);
else
  bdf = 'ode15s';   % MATLAB has no lsode
  tic;
  [~, y] = ode15s (@stiff_oscillator_rhs, [0, T], x0, odeset ('RelTol', eps_tol, 'AbsTol', eps_tol, 'Jacobian', @stiff_oscillator_jacobian));
end
seconds_bdf = toc;
x_bdf = y(end, :)';

fprintf ('Stiff oscillator (omega = 1000) weakly coupled to a cubic one, to t = %g (tolerance %g)\n', T, eps_tol);
fprintf ('  x(T) = [%.8f; %.8f; %.8f; %.8f] with ivpExpoU\n', x);
fprintf ('  reference [%.8f; %.8f; %.8f; %.8f]\n', reference);
fprintf ('  ivpExpoU: max error %.2e, %.1f ms\n', max (abs (x - reference)), 1e3 * seconds);
fprintf ('  %-9s max error %.2e, %.1f ms\n', [bdf ':'], max (abs (x_bdf - reference)), 1e3 * seconds_bdf);

% The slow oscillator over the whole interval, the fast one over its first
% three periods, interval by interval.
slow_t = linspace (0, T, 201);
fast_t = linspace (0, 6 * pi / 1000, 121);
paths = {zeros(4, numel (slow_t)), zeros(4, numel (fast_t))};
grids = {slow_t, fast_t};
for g = 1:2
  tout = grids{g};
  x = x0;
  h = tout(end) - tout(1);
  paths{g}(:, 1) = x;
  for k = 2:numel (tout)
    [x, h] = ivpExpoU (B, 'stiff_oscillator_coupling', tout(k-1), tout(k), x, h, 1e-12, T, eps_tol, 1);
    paths{g}(:, k) = x;
  end
end

fig = new_figure ();
subplot (2, 1, 1);
plot (slow_t, paths{1}(3, :), slow_t, paths{1}(4, :));
ylim ([-1.25, 1.25]);
xlabel ('t'); ylabel ('slow oscillator');
legend ('q_2', 'p_2', 'location', 'eastoutside');
title ('A fast oscillator (\omega = 1000) coupled to a slow cubic one, with ivpExpoU');
subplot (2, 1, 2);
plot (1e3 * fast_t, 1e3 * paths{2}(1, :), 1e3 * fast_t, paths{2}(2, :));
ylim ([-1.25, 1.25]);
xlabel ('t (10^{-3})'); ylabel ('fast oscillator');
legend ('10^3 q_1', 'p_1', 'location', 'eastoutside');
save_picture (fig, 'stiff_oscillator', [560, 560]);

% SPDX-License-Identifier: BSD-3-Clause
