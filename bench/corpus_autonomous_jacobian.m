function J = corpus_autonomous_jacobian (x)
  % The Jacobian of corpus_autonomous.
  J = rd_jac (0, x);
end

% SPDX-License-Identifier: BSD-3-Clause
