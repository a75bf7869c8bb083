% A linear system with time-varying coefficients, x' = A(t) x + b(t): a
% damped oscillator whose spring stiffens with time, driven by cos t,
% integrated with ivpExpoA through ivpSolve over a grid of output times (the
% damping c a parameter of the anonymous functions) and checked against the
% bare ivpRK at a far tighter tolerance (the problem is mild enough for the
% explicit method).

T = 10;
x0 = [1; 0];
eps_tol = 1e-8;
reference = ivpRK ('varying_rhs', 0, T, x0, 0.01, 1e-14, T, 1e-13, 1);

c = 0.5;
A = @(t) varying_matrix (t, c);
b = @varying_forcing;
tic;
[t, X] = ivpSolve ('ivpExpoA', {A, b}, linspace (0, T, 201), x0, 'Eps', eps_tol);
seconds = toc;
fprintf ('x'' = A(t) x + b(t) to t = %g with ivpExpoA (eps = %g, %d intervals)\n', T, eps_tol, numel (t) - 1);
fprintf ('  x(T) = [%.10f; %.10f], reference [%.10f; %.10f]\n', X(end, :), reference);
fprintf ('  max error %.2e, %.1f ms\n', max (abs (X(end, :)' - reference)), 1e3 * seconds);

fig = new_figure ();
plot (t, X(:, 1), t, X(:, 2));
xlabel ('t'); ylabel ('x');
legend ('x_1', 'x_2');
title ('x'''' + 0.5 x'' + (1 + t^2) x = cos t, with ivpExpoA');
save_picture (fig, 'varying_coefficients');

% SPDX-License-Identifier: BSD-3-Clause
