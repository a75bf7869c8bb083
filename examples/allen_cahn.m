% The Allen-Cahn equation u_t = 0.01 u_xx + u - u^3 on (-1, 1), u = 0 at the
% ends, 64 interior points: a stiff semilinear problem. Two bumps of
% opposite sign grow into the stable states +1 and -1, separated by a front.
% ivpExpoU takes the diffusion matrix as B and the reaction as g; ivpExpo
% takes the whole right-hand side and its Jacobian. Both are checked against
% a reference from ivpExpoU at a far tighter tolerance.

n = 64;
x = linspace (-1, 1, n + 2)';
x = x(2:end-1);
u0 = 0.5 * sin (pi * x) + 0.3 * sin (3 * pi * x);
T = 4;
B = allen_cahn_diffusion (n);

reference = ivpExpoU (B, 'allen_cahn_reaction', 0, T, u0, T, 1e-12, T, 1e-13, 1);

eps_tol = 1e-6;
tic;
u_expo_u = ivpExpoU (B, 'allen_cahn_reaction', 0, T, u0, T, 1e-12, T, eps_tol, 1);
t_expo_u = toc;
tic;
u_expo = ivpExpo ('allen_cahn_rhs', 'allen_cahn_jacobian', 0, T, u0, T, 1e-12, T, eps_tol, 1);
t_expo = toc;

printf ('Allen-Cahn on %d points to t = %g (eps = %g)\n', n, T, eps_tol);
printf ('  u(t) at x = -0.5, 0, 0.5: %9.6f %9.6f %9.6f (reference)\n', interp1 (x, reference, [-0.5 0 0.5]));
printf ('  ivpExpoU: max error %.2e, %.1f ms\n', max (abs (u_expo_u - reference)), 1e3 * t_expo_u);
printf ('  ivpExpo:  max error %.2e, %.1f ms\n', max (abs (u_expo - reference)), 1e3 * t_expo);
