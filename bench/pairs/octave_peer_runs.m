function runs = octave_peer_runs (p, T, tolerances, budget, error_of, runs)
  % Octave's ode45, ode23 and lsode (Adams) on problem P over [0, T] at each
  % tolerance (RelTol = AbsTol): calls of f from a counted run, the time from
  % a run on the function itself; a row [error, seconds, calls] a tolerance
  % into RUNS.ode45, RUNS.ode23 and RUNS.lsode (error_of: the error at T of a
  % state). A solver stops at the first tolerance past BUDGET seconds or two
  % million calls.
  global IVP_COUNTED IVP_COUNTS
  fh = str2func (p.rhs);
  for s = {'ode45', 'ode23'}
    solver = str2func (s{1});
    r = zeros (0, 3);
    for tol = tolerances
      if (strcmp (s{1}, 'ode23') && tol < 1e-8)
        break;   % ode23 needs millions of calls below (hours in Octave)
      end
      opts = odeset ('RelTol', tol, 'AbsTol', tol);
      IVP_COUNTED = struct ('f', p.rhs, 'jac', []);
      IVP_COUNTS = struct ('f', 0, 'jac', 0);
      [~, y] = solver (@(t, x) counted (t, x), [0, T], p.x0, opts);
      calls = IVP_COUNTS.f;
      if (calls > 2e6)
        break;
      end
      tic;
      [~, ~] = solver (fh, [0, T], p.x0, opts);
      seconds = toc;
      r(end+1, :) = [error_of(y(end, :)'), seconds, calls];
      if (seconds > budget)
        break;
      end
    end
    runs.(s{1}) = r;
  end
  r = zeros (0, 3);
  lsode_options ('integration method', 'adams');
  lsode_options ('step limit', 1e6);
  for tol = tolerances
    lsode_options ('relative tolerance', tol);
    lsode_options ('absolute tolerance', tol);
    IVP_COUNTED = struct ('f', p.rhs, 'jac', []);
    IVP_COUNTS = struct ('f', 0, 'jac', 0);
    try
      y = lsode (@(x, t) counted (t, x), p.x0, [0, T]);
    catch
      fprintf (stderr, '  lsode at %.0e: %s\n', tol, lasterr ());
      continue;   % lsode gives up (excess work) at this tolerance
    end
    calls = IVP_COUNTS.f;
    tic;
    y_timed = lsode (@(x, t) fh (t, x), p.x0, [0, T]);
    seconds = toc;
    r(end+1, :) = [error_of(y(end, :)'), seconds, calls];
    if (seconds > budget)
      break;
    end
  end
  runs.lsode = r;
end

% SPDX-License-Identifier: BSD-3-Clause
