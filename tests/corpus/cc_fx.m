function y = cc_fx (x)
  y = cc_f (0, x);
end

% SPDX-License-Identifier: BSD-3-Clause
