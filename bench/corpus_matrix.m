function A = corpus_matrix (t)
  % A(t) of N components (IVP_TEST_N): rd_matrix, scaled up and down with t.
  global IVP_TEST_N
  A = (1 + 0.5 * sin (t)) * rd_matrix (IVP_TEST_N);
end

% SPDX-License-Identifier: BSD-3-Clause
