function y = lorenz_rhs (t, x)
  y = [10 * (x(2) - x(1)); x(1) * (28 - x(3)) - x(2); x(1) * x(2) - 8 / 3 * x(3)];
end

% SPDX-License-Identifier: BSD-3-Clause
