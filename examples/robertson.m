% Robertson's chemical reaction, the classic stiff test: rates that differ
% by nine orders of magnitude. ivpStiffA integrates it to t = 40 over a
% logarithmic grid of output times and the result is compared with the
% reference of the test set for IVP solvers (Mazzia and Magherini, problem
% ROBER); the three concentrations keep their sum of 1.

reference = [0.7158270687193099; 0.9185534764557338e-05; 0.2841637457342867];
eps_tol = 1e-10;
tout = [0, logspace(-5, log10 (40), 60)];
path = zeros (3, numel (tout));
x = [1; 0; 0];
path(:, 1) = x;
h = 1e-6;
tic;
for k = 2:numel (tout)
  [x, h] = ivpStiffA ('robertson_rhs', 'robertson_jacobian', tout(k-1), tout(k), x, h, 1e-14, 40, eps_tol, 1e-3);
  path(:, k) = x;
end
seconds = toc;
printf ('Robertson to t = 40 with ivpStiffA (eps = %g, %d intervals)\n', eps_tol, numel (tout) - 1);
printf ('  x(40) = [%.10f; %.10e; %.10f]\n', x);
printf ('  reference [%.10f; %.10e; %.10f]\n', reference);
printf ('  relative errors %.1e %.1e %.1e, sum - 1 = %.1e, %.1f ms\n', abs (x - reference) ./ reference, sum (x) - 1, 1e3 * seconds);

fig = new_figure ();
semilogx (tout(2:end), path(1, 2:end), tout(2:end), 1e4 * path(2, 2:end), tout(2:end), path(3, 2:end));
xlabel ('t'); ylabel ('concentration');
legend ('x_1', '10^4 x_2', 'x_3', 'location', 'east');
title ('Robertson''s reaction with ivpStiffA');
save_picture (fig, 'robertson');
