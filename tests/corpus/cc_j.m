function J = cc_j (t, x)
  J = cc_a (numel (x)) - diag (1.5 * x.^2);
end

% SPDX-License-Identifier: BSD-3-Clause
