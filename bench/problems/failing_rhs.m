function y = failing_rhs (varargin)
  % A user function that raises its own error.
  error ('bench:failing_rhs', 'the user function failed on its own');
end

% SPDX-License-Identifier: BSD-3-Clause
