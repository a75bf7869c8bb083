function J = counted_jacobian (varargin)
  % counted for the Jacobian: IVP_COUNTED.jac, counted in IVP_COUNTS.jac.
  global IVP_COUNTED IVP_COUNTS
  IVP_COUNTS.jac += 1;
  J = feval (IVP_COUNTED.jac, varargin{:});
end

% SPDX-License-Identifier: BSD-3-Clause
