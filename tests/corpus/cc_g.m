function y = cc_g (t, x)
  % g of x' = A x + g(t, x).
  y = -0.5 * x.^3 + 0.5 * sin (t + (0:numel (x)-1)');
end

% SPDX-License-Identifier: BSD-3-Clause
