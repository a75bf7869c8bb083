function J = vdp_jacobian (t, x, mu)
  % The Jacobian of vdp_rhs, with mu = 1000 (vdp_stiff_mu) unless given.
  if nargin < 3
    mu = vdp_stiff_mu ();
  end
  J = [0, 1; -2 * mu * x(1) * x(2) - 1, mu * (1 - x(1)^2)];
end

% SPDX-License-Identifier: BSD-3-Clause
