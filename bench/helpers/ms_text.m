function s = ms_text (t)
  % A time in seconds as milliseconds for the tables; NaN: not reached.
  if (isnan (t))
    s = 'not reached';
  else
    s = sprintf ('%.1f', 1e3 * t);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
