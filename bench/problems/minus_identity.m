function J = minus_identity (varargin)
  % The Jacobian of x' = -x in two variables (and A(t) of the same problem).
  J = -eye (2);
end

% SPDX-License-Identifier: BSD-3-Clause
