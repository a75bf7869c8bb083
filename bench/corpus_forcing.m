function b = corpus_forcing (t)
  % b(t) of N components (IVP_TEST_N).
  global IVP_TEST_N
  b = cos (t) * ones (IVP_TEST_N, 1);
end

% SPDX-License-Identifier: BSD-3-Clause
