function y = minus_x (t, x)
  % x' = -x.
  y = -x;
end

% SPDX-License-Identifier: BSD-3-Clause
