function x = lsode_final (fcn, x0, T, rtol, atol, step_limit)
  % The state at T of lsode's stiff BDF from 0, fcn = {f(x, t), J(x, t)} as
  % lsode takes them. lsode's options belong to the session, so every option
  % a run depends on is set here, whatever ran before.
  lsode_options ('integration method', 'stiff');
  lsode_options ('relative tolerance', rtol);
  lsode_options ('absolute tolerance', atol);
  lsode_options ('step limit', step_limit);
  y = lsode (fcn, x0, [0, T]);
  x = y(end, :)';
end

% SPDX-License-Identifier: BSD-3-Clause
