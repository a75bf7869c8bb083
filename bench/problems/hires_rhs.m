function y = hires_rhs (t, x)
  % HIRES: eight reactions of plant physiology (Schaefer 1975; Hairer and
  % Wanner II, section IV.10).
  y = [-1.71 * x(1) + 0.43 * x(2) + 8.32 * x(3) + 0.0007;
        1.71 * x(1) - 8.75 * x(2);
       -10.03 * x(3) + 0.43 * x(4) + 0.035 * x(5);
        8.32 * x(2) + 1.71 * x(3) - 1.12 * x(4);
       -1.745 * x(5) + 0.43 * x(6) + 0.43 * x(7);
       -280 * x(6) * x(8) + 0.69 * x(4) + 1.71 * x(5) - 0.43 * x(6) + 0.69 * x(7);
        280 * x(6) * x(8) - 1.81 * x(7);
       -280 * x(6) * x(8) + 1.81 * x(7)];
end

% SPDX-License-Identifier: BSD-3-Clause
