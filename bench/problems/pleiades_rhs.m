function y = pleiades_rhs (t, x)
  % Seven stars in the plane (Hairer, Norsett and Wanner, I, II.10):
  % x = [positions x(1:7); y(8:14); velocities (15:21); (22:28)].
  m = (1:7)';
  px = x(1:7); py = x(8:14);
  dx = px' - px; dy = py' - py;
  r3 = (dx .^ 2 + dy .^ 2) .^ 1.5;
  r3(1:8:end) = Inf;
  ax = sum (m' .* dx ./ r3, 2);
  ay = sum (m' .* dy ./ r3, 2);
  y = [x(15:28); ax; ay];
end

% SPDX-License-Identifier: BSD-3-Clause
