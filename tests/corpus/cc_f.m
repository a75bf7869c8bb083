function y = cc_f (t, x)
  % The corpus problem: x' = A x - x.^3 / 2 + sin(t + i) / 2.
  y = cc_a (numel (x)) * x - 0.5 * x.^3 + 0.5 * sin (t + (0:numel (x)-1)');
end

% SPDX-License-Identifier: BSD-3-Clause
