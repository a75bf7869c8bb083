function y = chain_rhs (t, x)
  % A chain of 15 masses and nonlinear springs, fixed at both ends:
  % positions x(1:15), velocities x(16:30).
  n = numel (x) / 2;
  q = [0; x(1:n); 0];
  s = diff (q);
  force = s + 0.1 * s .^ 3;
  y = [x(n+1:end); diff(force)];
end

% SPDX-License-Identifier: BSD-3-Clause
