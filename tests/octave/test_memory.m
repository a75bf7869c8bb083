function test_memory (built)
  % Many calls, on every path a call can end by (success, refusal, failure,
  % a user function's error), do not make Octave grow: a leak shows as
  % growth in every block of calls, while the heap's warm-up (Octave and the
  % C library keep memory they have used) shows in a few blocks only, hence
  % the median over blocks.
  tally = check ();
  block = 5000;
  blocks = 7;
  limit = 8;   % bytes a call; a leak found once was 45 to 109
  paths = {
    'ivpRK', 'success', {'u_vec_tx', 0, 1, 1, 1, 1e-12, 1, 1e-4, 1}
    'ivpRK', 'refusal', {'u_vec_tx', 0, 1, 1, 0, 1e-12, 1, 1e-8, 1}
    'ivpRK', 'failure', {'u_vec_tx', 0, 1, 1, 1, 0.25, 1, -1, 1}
    'ivpRK', 'user error', {'u_fails', 0, 1, 1, 1, 0.25, 1, 1e-4, 1}
    'ivpStiff', 'success', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 1, [1; 2], 1, 1e-12, 1, 1e-4, 1}
    'ivpExpoU', 'success', {-eye(2), 'zero_time_derivative', 0, 1, [1; 2], 1, 1e-12, 1, 1e-4, 1}
    % ivpSolve's driver on every way its run ends: the steps, an output grid
    % with differences and runs to output times, a solution structure with an
    % event, a failure, a result of the wrong size, a user function's error.
    'ivpSolve', 'grid, differences', {'ivpStiff', @(t, x) -x, [0 0.3 0.5 0.7 1], [1; 2], 'Eps', 1e-4}
    'ivpSolve', 'solution, event', {'ivpExpo', @(t, x) -x, [0 1], 1, 'Eps', 1e-4, 'Events', @(t, x) deal (x - 0.5, 1, 0)}
    'ivpSolve', 'failure', {'ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 1e-4, 'MaxSteps', 2}
    'ivpSolve', 'wrong result', {'ivpRK', @(t, x) [x; x], [0 1], 1}
    'ivpSolve', 'user error', {'ivpRK', @u_fails, [0 1], 1}
  };
  for i = 1:rows (paths)
    [name, what, args] = paths{i, :};
    if (! ismember (name, [built, {'ivpSolve'}]))
      continue;
    end
    if (strcmp (name, 'ivpSolve'))
      % A call of ivpSolve takes about a millisecond: smaller blocks, where a
      % page (4096 bytes) is 2 bytes a call.
      call = @() solve_quietly (args, strncmp (what, 'solution', 8));
      growth = memory_growth (call, 2000, 5);
    else
      growth = memory_growth (@() feval (name, args{:}), block, blocks);
    end
    tally = check (tally, median (growth) <= limit, '%s, %s: Octave grows by %s bytes a call', name, what, mat2str (growth, 3));
  end
  report ('memory', tally);
end

function x = solve_quietly (args, solution)
  % ivpSolve with its warnings off (a failure warns), giving its solution
  % structure or its states.
  state = warning ('off', 'ivp:solve:failed');
  restore = onCleanup (@() warning (state));
  if (solution)
    x = ivpSolve (args{:});
  else
    [~, x] = ivpSolve (args{:});
  end
end

% SPDX-License-Identifier: BSD-3-Clause
