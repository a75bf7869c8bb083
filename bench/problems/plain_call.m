function x = plain_call (varargin)
  % A plain m-function taking a command's arguments: the control loop.
  x = varargin{end - 5};
end

% SPDX-License-Identifier: BSD-3-Clause
