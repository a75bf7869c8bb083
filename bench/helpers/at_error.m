function t = at_error (errors, times, err, reach)
  % A solver's time at error ERR, interpolated linearly in log-log between
  % the two runs whose errors bracket it (runs of equal error: the faster);
  % NaN outside its line. With REACH (decades, default 0) also up to REACH
  % decades beyond the line's ends, along the slope of its end segment held
  % to [-1, 0] (time never falls as the error falls, nor grows faster than
  % 1/error: a method of order 1 at worst).
  if nargin < 4
    reach = 0;
  end
  t = NaN;
  kept = ~isnan (errors) & ~isnan (times);
  [e, order] = sort (errors(kept));
  tt = times(kept);
  tt = tt(order);
  for k = 1:numel (e) - 1
    if e(k) <= err && err <= e(k + 1)
      if e(k + 1) == e(k)
        t = min (tt(k), tt(k + 1));
        return;
      end
      w = (log (err) - log (e(k))) / (log (e(k + 1)) - log (e(k)));
      t = exp (log (tt(k)) + w * (log (tt(k + 1)) - log (tt(k))));
      return;
    end
  end
  n = numel (e);
  if n == 1 && err == e(1)
    t = tt(1);
  end
  if reach <= 0 || n < 2
    return;
  end
  if err < e(1) && log10 (e(1) / err) <= reach
    ends = [1, 2];
  elseif err > e(n) && log10 (err / e(n)) <= reach
    ends = [n, n - 1];
  else
    return;
  end
  a = ends(1);
  b = ends(2);
  if e(b) == e(a)
    s = 0;
  else
    s = (log (tt(b)) - log (tt(a))) / (log (e(b)) - log (e(a)));
  end
  s = min (0, max (-1, s));
  t = tt(a) * (err / e(a)) ^ s;
end

% SPDX-License-Identifier: BSD-3-Clause
