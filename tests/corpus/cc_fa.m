function A = cc_fa (t)
  % A(t) of x' = A(t) x + b(t); time-only functions learn N from the corpus.
  global CORPUS_N
  A = cc_a (CORPUS_N) * (1 - 0.5 * sin (t));
end

% SPDX-License-Identifier: BSD-3-Clause
