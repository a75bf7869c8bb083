function mu = vdp_stiff_mu ()
  % The mu of the examples' stiff Van der Pol problem (vdp_rhs, vdp_jacobian).
  mu = 1000;
end

% SPDX-License-Identifier: BSD-3-Clause
