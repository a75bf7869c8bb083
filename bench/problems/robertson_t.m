function y = robertson_t (t, x)
  % Robertson's reaction (examples/robertson_rhs.m) in the form f(t, x).
  y = robertson_rhs (x);
end

% SPDX-License-Identifier: BSD-3-Clause
