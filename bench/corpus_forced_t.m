function y = corpus_forced_t (t, x)
  % df/dt of corpus_forced.
  y = 3 * cos (3 * t) * ones (size (x));
end

% SPDX-License-Identifier: BSD-3-Clause
