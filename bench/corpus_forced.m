function y = corpus_forced (t, x)
  % Allen-Cahn on the points of x (rd_f) with a forcing sin(3t) at every point.
  y = rd_f (t, x) + sin (3 * t);
end

% SPDX-License-Identifier: BSD-3-Clause
