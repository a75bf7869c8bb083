function y = vdp_mu_rhs (t, x)
  % vdp_rhs for the mu that vdp_period sets: the commands name their
  % functions by strings, so the parameter travels in a global variable of
  % the process that integrates.
  global VDP_MU
  y = vdp_rhs (t, x, VDP_MU);
end

% SPDX-License-Identifier: BSD-3-Clause
