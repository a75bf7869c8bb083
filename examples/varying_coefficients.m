% A linear system with time-varying coefficients, x' = A(t) x + b(t): a
% damped oscillator whose spring stiffens with time, driven by cos t,
% integrated with ivpExpoA and checked against ivpRK at a far tighter
% tolerance (the problem is mild enough for the explicit method).

T = 10;
x0 = [1; 0];
eps_tol = 1e-8;
reference = ivpRK ('varying_rhs', 0, T, x0, 0.01, 1e-14, T, 1e-13, 1);
tic;
[x, h] = ivpExpoA ('varying_matrix', 'varying_forcing', 0, T, x0, T, 1e-12, T, eps_tol, 1);
seconds = toc;
printf ('x'' = A(t) x + b(t) to t = %g with ivpExpoA (eps = %g)\n', T, eps_tol);
printf ('  x(T) = [%.10f; %.10f], reference [%.10f; %.10f]\n', x, reference);
printf ('  max error %.2e, %.1f ms, step to continue with %.4g\n', max (abs (x - reference)), 1e3 * seconds, h);
