function A = cc_a (n)
  % The fixed matrix of the corpus problem: tridiagonal, -1 - 0.7 i on the diagonal.
  A = diag (-1 - 0.7 * (0:n-1)) + diag (0.3 * ones (1, n-1), 1) + diag (-0.2 * ones (1, n-1), -1);
end

% SPDX-License-Identifier: BSD-3-Clause
