% Van der Pol's equation with mu = 1000, a classic stiff problem: long slow
% phases broken by very fast jumps. ivpStiff integrates it to t = 2000 through
% ivpSolve on a grid of 400 intervals, with mu a parameter of the anonymous
% functions, once with the Jacobian and once with the Jacobian and df/dt
% formed by finite differences; the bare ivpStiffA does the same with the
% autonomous form in one call. All against a reference from lsode (ode15s
% in MATLAB) at a far tighter tolerance.

T = 2000;
x0 = [2; 0];
eps_tol = 1e-8;
if exist ('OCTAVE_VERSION', 'builtin')
  lsode_options ('integration method', 'stiff');
  lsode_options ('relative tolerance', 1e-12);
  lsode_options ('absolute tolerance', 1e-12);
  path = lsode ({@(x, t) vdp_rhs(t, x), @(x, t) vdp_jacobian(t, x)}, x0, [0, T]);
else
  [~, path] = ode15s (@vdp_rhs, [0, T], x0, odeset ('RelTol', 1e-12, 'AbsTol', 1e-12, 'Jacobian', @vdp_jacobian));
end
reference = path(end, :)';
error_of = @(x) max (abs (x(:) - reference) ./ max (1, abs (reference)));

mu = vdp_stiff_mu ();
f = @(t, x) vdp_rhs (t, x, mu);
J = @(t, x) vdp_jacobian (t, x, mu);
tout = linspace (0, T, 401);
tic;
[t, X] = ivpSolve ('ivpStiff', {f, J, @vdp_time}, tout, x0, 'Eps', eps_tol);
seconds = toc;
tic;
[~, X_fd, ~, ~, ~, stats] = ivpSolve ('ivpStiff', f, tout, x0, 'Eps', eps_tol);
seconds_fd = toc;
tic;
xa = ivpStiffA ('vdp_autonomous', 'vdp_autonomous_jacobian', 0, T, x0, 1, 1e-12, T, eps_tol, 1);
seconds_a = toc;
fprintf ('Van der Pol, mu = %g, to t = %g (eps = %g)\n', mu, T, eps_tol);
fprintf ('  x(T) = [%.8f; %.6f], reference [%.8f; %.6f]\n', X(end, :), reference);
fprintf ('  ivpSolve, ivpStiff, J given:         relative error %.2e, %.1f ms over %d intervals\n', ...
         error_of (X(end, :)), 1e3 * seconds, numel (t) - 1);
fprintf ('  ivpSolve, ivpStiff, J by differences: relative error %.2e, %.1f ms, %d + %d evaluations of f\n', ...
         error_of (X_fd(end, :)), 1e3 * seconds_fd, stats.evaluations.F, stats.fd_evaluations);
fprintf ('  bare ivpStiffA:                      relative error %.2e, %.1f ms in one call\n', error_of (xa), 1e3 * seconds_a);

fig = new_figure ();
plot (t, X(:, 1));
xlabel ('t'); ylabel ('x_1');
ylim ([-2.5, 2.5]);
title (sprintf ('Van der Pol, \\mu = %g, with ivpStiff', mu));
save_picture (fig, 'van_der_pol');

% SPDX-License-Identifier: BSD-3-Clause
