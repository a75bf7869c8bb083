function p = bench_problems ()
  % Non-stiff problems with N from 3 to 30 for ivpRK.
  p = struct ('name', {}, 'rhs', {}, 'x0', {}, 't_end', {});
  p(end+1) = struct ('name', 'Lorenz', 'rhs', 'lorenz_rhs', 'x0', [1; 1; 1], 't_end', 5);
  [x0, period] = arenstorf_orbit ();
  p(end+1) = struct ('name', 'Arenstorf', 'rhs', 'arenstorf_rhs', 'x0', x0, 't_end', period);
  p(end+1) = struct ('name', 'Pleiades', 'rhs', 'pleiades_rhs', ...
                     'x0', [3 3 -1 -3 2 -2 2, 3 -3 2 0 0 -4 4, 0 0 0 0 0 1.75 -1.5, 0 0 0 -1.25 1 0 0]', ...
                     't_end', 3);
  p(end+1) = struct ('name', 'spring chain', 'rhs', 'chain_rhs', ...
                     'x0', [sin(pi * (1:15)' / 16); zeros(15, 1)], 't_end', 10);
end

% SPDX-License-Identifier: BSD-3-Clause
