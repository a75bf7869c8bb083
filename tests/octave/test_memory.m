function test_memory (built)
  % Many calls, on every path a call can end by (success, refusal, failure,
  % a user function's error), do not make Octave grow: a leak shows as
  % growth in every block of calls, while the heap's warm-up (Octave and the
  % C library keep memory they have used) shows in a few blocks only, hence
  % the median over blocks.
  failures = {};
  checks = 0;
  block = 5000;
  blocks = 7;
  limit = 8;   % bytes a call; a leak found once was 45 to 109
  paths = {
    'ivpRK', 'success', {'u_vec_tx', 0, 1, 1, 1, 1e-12, 1, 1e-4, 1}
    'ivpRK', 'refusal', {'u_vec_tx', 0, 1, 1, 0, 1e-12, 1, 1e-8, 1}
    'ivpRK', 'failure', {'u_vec_tx', 0, 1, 1, 1, 0.25, 1, -1, 1}
    'ivpRK', 'user error', {'u_fails', 0, 1, 1, 1, 0.25, 1, 1e-4, 1}
    'ivpStiff', 'success', {'u_vec_tx', 'u_mat_tx', 'u_vec_t0', 0, 1, [1; 2], 1, 1e-12, 1, 1e-4, 1}
    'ivpExpoU', 'success', {-eye(2), 'u_vec_t0', 0, 1, [1; 2], 1, 1e-12, 1, 1e-4, 1}
  };
  for i = 1:rows (paths)
    [name, what, args] = paths{i, :};
    if (! ismember (name, built))
      continue;
    end
    growth = memory_growth (@() feval (name, args{:}), block, blocks);
    checks += 1;
    if (median (growth) > limit)
      failures{end+1} = sprintf ('%s, %s: Octave grows by %s bytes a call in blocks of %d calls', ...
                                 name, what, mat2str (growth, 3), block);
    end
  end
  report ('memory', failures, checks);
end

% SPDX-License-Identifier: BSD-3-Clause
