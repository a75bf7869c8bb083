function x = ode_final (solver, x0, T, tol, extra)
  % The state at T of one of Octave's ode solvers (@ode45, @ode15s, ...) run
  % from 0 on counted, with RelTol = AbsTol = tol and the options EXTRA
  % (Octave's solvers take only functions of exactly (t, x)).
  [~, y] = solver (@(t, x) counted (t, x), [0, T], x0, odeset ('RelTol', tol, 'AbsTol', tol, extra{:}));
  x = y(end, :)';
end

% SPDX-License-Identifier: BSD-3-Clause
