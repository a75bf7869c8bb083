function A = varying_matrix (t, c)
  % A(t) of x' = A(t) x + b(t): an oscillator with damping c (0.5 unless
  % given) whose spring stiffens with t.
  if nargin < 2
    c = 0.5;
  end
  A = [0, 1; -(1 + t^2), -c];
end

% SPDX-License-Identifier: BSD-3-Clause
