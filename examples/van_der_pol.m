% Van der Pol's equation with mu = 1000, a classic stiff problem: long slow
% phases broken by very fast jumps. ivpStiff integrates it to t = 2000,
% interval by interval, against a reference from lsode at a far tighter
% tolerance; ivpStiffA does the same with the autonomous form.

T = 2000;
x0 = [2; 0];
eps_tol = 1e-8;
lsode_options ('integration method', 'stiff');
lsode_options ('relative tolerance', 1e-12);
lsode_options ('absolute tolerance', 1e-12);
reference = lsode ({@(x, t) vdp_rhs (t, x), @(x, t) vdp_jacobian (t, x)}, x0, [0, T])(end, :)';

tout = linspace (0, T, 21);
x = x0; h = 1;
tic;
for k = 2:numel (tout)
  [x, h] = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', tout(k-1), tout(k), x, h, 1e-12, T, eps_tol, 1);
end
seconds = toc;
tic;
xa = ivpStiffA ('vdp_autonomous', 'vdp_autonomous_jacobian', 0, T, x0, 1, 1e-12, T, eps_tol, 1);
seconds_a = toc;
printf ('Van der Pol, mu = 1000, to t = %g (eps = %g)\n', T, eps_tol);
printf ('  x(T) = [%.8f; %.6f], reference [%.8f; %.6f]\n', x, reference);
printf ('  ivpStiff:  relative error %.2e, %.1f ms over 20 intervals\n', max (abs (x - reference) ./ max (1, abs (reference))), 1e3 * seconds);
printf ('  ivpStiffA: relative error %.2e, %.1f ms in one call\n', max (abs (xa - reference) ./ max (1, abs (reference))), 1e3 * seconds_a);
