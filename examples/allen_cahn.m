% The Allen-Cahn equation u_t = 0.01 u_xx + u - u^3 on (-1, 1), u = 0 at the
% ends, 64 interior points: a stiff semilinear problem. Two bumps of
% opposite sign grow into the stable states +1 and -1, separated by a front.
% ivpExpoU takes the diffusion matrix as B and the reaction as g, here over a
% grid of output times; ivpExpo takes the whole right-hand side and its
% Jacobian in one call. Both are checked against a reference from ivpExpoU at
% a far tighter tolerance.

n = 64;
x = linspace (-1, 1, n + 2)';
x = x(2:end-1);
u0 = 0.5 * sin (pi * x) + 0.3 * sin (3 * pi * x);
T = 4;
B = allen_cahn_diffusion (n);

reference = ivpExpoU (B, 'allen_cahn_reaction', 0, T, u0, T, 1e-12, T, 1e-13, 1);

eps_tol = 1e-6;
tout = [0, 0.5, 1, 2, 4];
profiles = zeros (n, numel (tout));
profiles(:, 1) = u0;
u_expo_u = u0;
h = T;
tic;
for k = 2:numel (tout)
  [u_expo_u, h] = ivpExpoU (B, 'allen_cahn_reaction', tout(k-1), tout(k), u_expo_u, h, 1e-12, T, eps_tol, 1);
  profiles(:, k) = u_expo_u;
end
t_expo_u = toc;
tic;
u_expo = ivpExpo ('allen_cahn_rhs', 'allen_cahn_jacobian', 0, T, u0, T, 1e-12, T, eps_tol, 1);
t_expo = toc;

printf ('Allen-Cahn on %d points to t = %g (eps = %g)\n', n, T, eps_tol);
printf ('  u(t) at x = -0.5, 0, 0.5: %9.6f %9.6f %9.6f (reference)\n', interp1 (x, reference, [-0.5 0 0.5]));
printf ('  ivpExpoU: max error %.2e, %.1f ms over %d intervals\n', max (abs (u_expo_u - reference)), 1e3 * t_expo_u, numel (tout) - 1);
printf ('  ivpExpo:  max error %.2e, %.1f ms in one call\n', max (abs (u_expo - reference)), 1e3 * t_expo);

fig = new_figure ();
plot ([-1; x; 1], [zeros(1, numel (tout)); profiles; zeros(1, numel (tout))]);
xlabel ('x'); ylabel ('u');
legend (arrayfun (@(t) sprintf ('t = %g', t), tout, 'UniformOutput', false), 'location', 'northwest');
title ('Allen-Cahn, u_t = 0.01 u_{xx} + u - u^3, with ivpExpoU');
save_picture (fig, 'allen_cahn');
