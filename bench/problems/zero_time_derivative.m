function y = zero_time_derivative (t, x)
  % df/dt of an autonomous problem.
  y = zeros (size (x));
end

% SPDX-License-Identifier: BSD-3-Clause
