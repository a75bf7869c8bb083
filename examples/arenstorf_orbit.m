function [x0, period] = arenstorf_orbit ()
  % The start of the closed Arenstorf orbit of arenstorf_rhs and its period:
  % after one period the satellite is back at x0.
  x0 = [0.994; 0; 0; -2.00158510637908252240537862224];
  period = 17.0652165601579625588917206249;
end

% SPDX-License-Identifier: BSD-3-Clause
