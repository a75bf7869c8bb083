function [rhs, jac, T] = sparse_problem_functions (problem)
  % The sparse benchmarks' problems: 'heat2d' (u_t = Laplacian u + 1/(1 + u^2)
  % on [0, 1]) or the 1-D Brusselator (on [0, 10]), f, its sparse Jacobian
  % and the end of the span.
  if strcmp (problem, 'heat2d')
    rhs = @heat2d_rhs;
    jac = @heat2d_jac;
    T = 1;
  else
    rhs = @brusselator_rhs;
    jac = @brusselator_jac;
    T = 10;
  end
end

% SPDX-License-Identifier: BSD-3-Clause
