function args = valid_inputs (c, n)
  % A valid input list for command C with a state of N components:
  % x' = -x from 0 to 1.
  global IVP_TEST_N
  IVP_TEST_N = n;
  args = {};
  if (c.leading_matrix)
    args{end+1} = -eye (n);
  end
  for k = 1:numel (c.kinds)
    if (strcmp (c.kinds{k}, 'vec_t0'))
      args{end+1} = 'zero_time_derivative';   % of the problem set (bench/problems)
    else
      args{end+1} = ['u_' c.kinds{k}];
    end
  end
  args = [args, {0, 1, ones(n, 1), 0.5, 1e-8, 1, 1e-8, 1}];
end

% SPDX-License-Identifier: BSD-3-Clause
