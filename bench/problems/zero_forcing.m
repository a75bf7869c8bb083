function b = zero_forcing (t)
  % b(t) = 0 in two variables.
  b = zeros (2, 1);
end

% SPDX-License-Identifier: BSD-3-Clause
