function y = vdp_rhs (t, x, mu)
  % Van der Pol's equation x'' = mu (1 - x^2) x' - x as a system in
  % x = [x; x'], with mu = 1000 (vdp_stiff_mu) unless given.
  if nargin < 3
    mu = vdp_stiff_mu ();
  end
  y = [x(2); mu * (1 - x(1)^2) * x(2) - x(1)];
end

% SPDX-License-Identifier: BSD-3-Clause
