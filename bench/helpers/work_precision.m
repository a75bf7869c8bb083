function [time, evaluations] = work_precision (runs, target)
  % From runs [error, seconds, evaluations] of one solver over a range of
  % tolerances, the time and evaluations that reach error TARGET, read off
  % the log-log line between the two runs that bracket it (NaN when none
  % reaches it).
  [err, order] = sort (runs(:, 1), 'descend');
  runs = runs(order, :);
  time = NaN; evaluations = NaN;
  k = find (err <= target, 1);
  if (isempty (k))
    return;
  elseif (k == 1)
    time = runs(1, 2); evaluations = runs(1, 3);
    return;
  end
  w = (log (target) - log (err(k-1))) / (log (err(k)) - log (err(k-1)));
  time = exp (log (runs(k-1, 2)) + w * (log (runs(k, 2)) - log (runs(k-1, 2))));
  evaluations = exp (log (runs(k-1, 3)) + w * (log (runs(k, 3)) - log (runs(k-1, 3))));
end

% SPDX-License-Identifier: BSD-3-Clause
