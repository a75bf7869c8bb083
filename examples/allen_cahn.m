% The Allen-Cahn equation u_t = 0.01 u_xx + u - u^3 on (-1, 1), u = 0 at the
% ends, 64 interior points: a stiff semilinear problem. Two bumps of
% opposite sign grow into the stable states +1 and -1, separated by a front.
% ivpExpoU takes the diffusion matrix as B and the reaction as g, here through
% ivpSolve over a grid of output times; the bare ivpExpo takes the whole
% right-hand side and its Jacobian in one call. Both are checked against a
% reference from ivpExpoU at a far tighter tolerance.

n = 64;
[u0, x] = allen_cahn_start (n);
T = 4;
B = allen_cahn_diffusion (n);

reference = ivpExpoU (B, 'allen_cahn_reaction', 0, T, u0, T, 1e-12, T, 1e-13, 1);

eps_tol = 1e-6;
tout = [0, 0.5, 1, 2, 4];
tic;
[t, U] = ivpSolve ('ivpExpoU', {B, @(t, u) u - u.^3}, tout, u0, 'Eps', eps_tol);
t_expo_u = toc;
tic;
u_expo = ivpExpo ('allen_cahn_rhs', 'allen_cahn_jacobian', 0, T, u0, T, 1e-12, T, eps_tol, 1);
t_expo = toc;

fprintf ('Allen-Cahn on %d points to t = %g (eps = %g)\n', n, T, eps_tol);
fprintf ('  u(t) at x = -0.5, 0, 0.5: %9.6f %9.6f %9.6f (reference)\n', interp1 (x, reference, [-0.5 0 0.5]));
fprintf ('  ivpSolve with ivpExpoU: max error %.2e, %.1f ms over %d intervals\n', ...
         max (abs (U(end, :)' - reference)), 1e3 * t_expo_u, numel (tout) - 1);
fprintf ('  bare ivpExpo:           max error %.2e, %.1f ms in one call\n', max (abs (u_expo - reference)), 1e3 * t_expo);

fig = new_figure ();
plot ([-1; x; 1], [zeros(1, numel (t)); U'; zeros(1, numel (t))]);
xlabel ('x'); ylabel ('u');
ylim ([-1.15, 1.15]);
legend (arrayfun (@(s) sprintf ('t = %g', s), t, 'UniformOutput', false), 'location', 'northwest');
title ('Allen-Cahn, u_t = 0.01 u_{xx} + u - u^3, with ivpExpoU');
save_picture (fig, 'allen_cahn');

% SPDX-License-Identifier: BSD-3-Clause
