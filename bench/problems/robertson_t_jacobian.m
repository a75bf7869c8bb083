function J = robertson_t_jacobian (t, x)
  % The Jacobian of robertson_t.
  J = robertson_jacobian (x);
end

% SPDX-License-Identifier: BSD-3-Clause
