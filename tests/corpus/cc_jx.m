function J = cc_jx (x)
  J = cc_j (0, x);
end

% SPDX-License-Identifier: BSD-3-Clause
