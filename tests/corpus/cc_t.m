function y = cc_t (t, x)
  y = 0.5 * cos (t + (0:numel (x)-1)');
end

% SPDX-License-Identifier: BSD-3-Clause
