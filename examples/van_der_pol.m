% Van der Pol's equation with mu = 1000, a classic stiff problem: long slow
% phases broken by very fast jumps. ivpStiff integrates it to t = 2000,
% interval by interval, against a reference from lsode at a far tighter
% tolerance; ivpStiffA does the same with the autonomous form in one call.

T = 2000;
x0 = [2; 0];
eps_tol = 1e-8;
lsode_options ('integration method', 'stiff');
lsode_options ('relative tolerance', 1e-12);
lsode_options ('absolute tolerance', 1e-12);
reference = lsode ({@(x, t) vdp_rhs (t, x), @(x, t) vdp_jacobian (t, x)}, x0, [0, T])(end, :)';

tout = linspace (0, T, 401);
path = zeros (2, numel (tout));
path(:, 1) = x0;
x = x0; h = 1;
tic;
for k = 2:numel (tout)
  [x, h] = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', tout(k-1), tout(k), x, h, 1e-12, T, eps_tol, 1);
  path(:, k) = x;
end
seconds = toc;
tic;
xa = ivpStiffA ('vdp_autonomous', 'vdp_autonomous_jacobian', 0, T, x0, 1, 1e-12, T, eps_tol, 1);
seconds_a = toc;
printf ('Van der Pol, mu = 1000, to t = %g (eps = %g)\n', T, eps_tol);
printf ('  x(T) = [%.8f; %.6f], reference [%.8f; %.6f]\n', x, reference);
printf ('  ivpStiff:  relative error %.2e, %.1f ms over %d intervals\n', max (abs (x - reference) ./ max (1, abs (reference))), 1e3 * seconds, numel (tout) - 1);
printf ('  ivpStiffA: relative error %.2e, %.1f ms in one call\n', max (abs (xa - reference) ./ max (1, abs (reference))), 1e3 * seconds_a);

fig = new_figure ();
plot (tout, path(1, :));
xlabel ('t'); ylabel ('x_1');
title ('Van der Pol, \mu = 1000, with ivpStiff');
save_picture (fig, 'van_der_pol');
