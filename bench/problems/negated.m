function y = negated (varargin)
  % x' = -x for every user-function form: the state is the last input.
  y = -varargin{end};
end

% SPDX-License-Identifier: BSD-3-Clause
