function b = cc_fi (t)
  global CORPUS_N
  b = 0.5 * sin (t + (0:CORPUS_N-1)');
end

% SPDX-License-Identifier: BSD-3-Clause
