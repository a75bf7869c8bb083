function [u0, x] = allen_cahn_start (n)
  % The start of the Allen-Cahn examples on the n interior points x of
  % (-1, 1): two bumps of opposite sign.
  x = linspace (-1, 1, n + 2)';
  x = x(2:end-1);
  u0 = 0.5 * sin (pi * x) + 0.3 * sin (3 * pi * x);
end

% SPDX-License-Identifier: BSD-3-Clause
