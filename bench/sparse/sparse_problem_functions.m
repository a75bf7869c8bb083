function [rhs, jac, T, points] = sparse_problem_functions (problem)
  % The sparse benchmarks' problems: 'heat2d' (u_t = Laplacian u + 1/(1 + u^2)
  % on [0, 1]) or the 1-D Brusselator (on [0, 10]): f, its sparse Jacobian,
  % the end of the span, and the benchmarks' default sizes (m for heat2d,
  % N = m^2; M for the Brusselator, N = 2M).
  if strcmp (problem, 'heat2d')
    rhs = @heat2d_rhs;
    jac = @heat2d_jac;
    T = 1;
    points = [16 32 64 128];
  else
    rhs = @brusselator_rhs;
    jac = @brusselator_jac;
    T = 10;
    points = 100 * 2.^(0:6);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
