% Robertson's chemical reaction, the classic stiff test: rates that differ
% by nine orders of magnitude. ivpStiffA integrates it to t = 40 and the
% result is compared with the reference of the test set for IVP solvers
% (Mazzia and Magherini, problem ROBER); the three concentrations keep their
% sum of 1.

reference = [0.7158270687193099; 0.9185534764557338e-05; 0.2841637457342867];
eps_tol = 1e-10;
tic;
x = ivpStiffA ('robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, eps_tol, 1e-3);
seconds = toc;
printf ('Robertson to t = 40 with ivpStiffA (eps = %g)\n', eps_tol);
printf ('  x(40) = [%.10f; %.10e; %.10f]\n', x);
printf ('  reference [%.10f; %.10e; %.10f]\n', reference);
printf ('  relative errors %.1e %.1e %.1e, sum - 1 = %.1e, %.1f ms\n', abs (x - reference) ./ reference, sum (x) - 1, 1e3 * seconds);
