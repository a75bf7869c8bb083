function rows = memory_per_call ()
  % Octave's resident memory over many calls of each command on every path a
  % call can end by, beside a control loop calling a plain m-function with the
  % same arguments. A leak grows every block of calls; the heap's warm-up
  % grows the first blocks only, hence the median over blocks.
  addpath (fullfile (fileparts (mfilename ('fullpath')), '..', '..', 'tests', 'octave'));
  block = 5000;
  blocks = 7;
  x0 = [1; 2];
  rk = {'negated', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1};
  paths = {
    'control: a plain m-function', @plain_call, rk
    'ivpRK, success', @ivpRK, rk
    'ivpRK, H zero but T differs', @ivpRK, {'negated', 0, 1, x0, 0, 1e-12, 1, 1e-4, 1}
    'ivpRK, eps NaN', @ivpRK, {'negated', 0, 1, x0, 1, 1e-12, 1, NaN, 1}
    'ivpRK, failed to converge', @ivpRK, {'negated', 0, 1, x0, 1, 0.25, 1, -1, 1}
    'ivpRK, user function error', @ivpRK, {'failing_rhs', 0, 1, x0, 1, 0.25, 1, 1e-4, 1}
    'ivpStiff, success', @ivpStiff, {'negated', 'minus_identity', 'zero_time_derivative', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1}
    'ivpStiffA, success', @ivpStiffA, {'negated', 'minus_identity', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1}
    'ivpExpo, success', @ivpExpo, {'negated', 'minus_identity', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1}
    'ivpExpoA, success', @ivpExpoA, {'minus_identity', 'zero_forcing', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1}
    'ivpExpoU, success', @ivpExpoU, {-eye(2), 'zero_time_derivative', 0, 1, x0, 1, 1e-12, 1, 1e-4, 1}
    'ivpSolve, anonymous function', @ivpSolve, {'ivpRK', @(t, x) -x, [0, 1], x0, 'Eps', 1e-4}
  };
  printf ('\n| path | calls | bytes a call (median of %d blocks of %d) | largest block | first block |\n|---|---|---|---|---|\n', ...
          blocks, block);
  rows = {};
  for i = 1:rows_of (paths)
    [what, command, args] = paths{i, :};
    growth = memory_growth (@() command (args{:}), block, blocks);
    printf ('| %s | %d | %.2f | %.2f | %.2f |\n', what, (blocks + 2) * block, ...
            median (growth), max (growth), growth(1));
    rows(end+1, :) = {what, median(growth), max(growth)};
  end
end

function n = rows_of (c)
  n = size (c, 1);
end

% SPDX-License-Identifier: BSD-3-Clause
