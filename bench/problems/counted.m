function y = counted (varargin)
  % The function IVP_COUNTED.f (a name or a handle) of the same inputs, the
  % call counted in IVP_COUNTS.f: a benchmark or a test names 'counted' to a
  % command or a peer solver and reads how often the problem's function was
  % called.
  global IVP_COUNTED IVP_COUNTS
  IVP_COUNTS.f += 1;
  y = feval (IVP_COUNTED.f, varargin{:});
end

% SPDX-License-Identifier: BSD-3-Clause
