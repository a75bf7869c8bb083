function s = number_or_dash (v, format)
  % V printed with FORMAT, or - when V is NaN.
  if isnan (v)
    s = '-';
  else
    s = sprintf (format, v);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
