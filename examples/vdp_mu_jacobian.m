function J = vdp_mu_jacobian (t, x)
  % The Jacobian of vdp_mu_rhs.
  global VDP_MU
  J = vdp_jacobian (t, x, VDP_MU);
end

% SPDX-License-Identifier: BSD-3-Clause
