function s = median_time (f, repeats)
  % Median wall time of f() over REPEATS runs, in seconds.
  t = zeros (repeats, 1);
  for k = 1:repeats
    tic;
    y = f ();
    t(k) = toc;
  end
  s = median (t);
end

% SPDX-License-Identifier: BSD-3-Clause
