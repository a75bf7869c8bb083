% A linear system with time-varying coefficients, x' = A(t) x + b(t): a
% damped oscillator whose spring stiffens with time, driven by cos t,
% integrated with ivpExpoA over a grid of output times and checked against
% ivpRK at a far tighter tolerance (the problem is mild enough for the
% explicit method).

T = 10;
x0 = [1; 0];
eps_tol = 1e-8;
reference = ivpRK ('varying_rhs', 0, T, x0, 0.01, 1e-14, T, 1e-13, 1);

tout = linspace (0, T, 201);
path = zeros (2, numel (tout));
path(:, 1) = x0;
x = x0;
h = T;
tic;
for k = 2:numel (tout)
  [x, h] = ivpExpoA ('varying_matrix', 'varying_forcing', tout(k-1), tout(k), x, h, 1e-12, T, eps_tol, 1);
  path(:, k) = x;
end
seconds = toc;
printf ('x'' = A(t) x + b(t) to t = %g with ivpExpoA (eps = %g, %d intervals)\n', T, eps_tol, numel (tout) - 1);
printf ('  x(T) = [%.10f; %.10f], reference [%.10f; %.10f]\n', x, reference);
printf ('  max error %.2e, %.1f ms, step to continue with %.4g\n', max (abs (x - reference)), 1e3 * seconds, h);

fig = new_figure ();
plot (tout, path(1, :), tout, path(2, :));
xlabel ('t');
legend ('x_1', 'x_2');
title ('x'''' + 0.5 x'' + (1 + t^2) x = cos t, with ivpExpoA');
save_picture (fig, 'varying_coefficients');
