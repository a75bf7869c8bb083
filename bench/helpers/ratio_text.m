function s = ratio_text (theirs, ours)
  % How many times faster ours is, for the tables.
  if (isnan (theirs) || isnan (ours))
    s = '-';
  else
    s = sprintf ('%.1fx', theirs / ours);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
