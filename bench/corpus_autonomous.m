function y = corpus_autonomous (x)
  % rd_f as a function of the state alone.
  y = rd_f (0, x);
end

% SPDX-License-Identifier: BSD-3-Clause
