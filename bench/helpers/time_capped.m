function y = time_capped (t, x)
  % IVP_CAP.f (t, x), unless IVP_CAP.seconds have passed since IVP_CAP.start
  % (a tic): then IVP_CAP.cut is set and the call raises an error, which
  % ends the solver's run. IVP_CAP.t is the last time f was asked for, how
  % far a run that was cut had got. Named as the counted function
  % (IVP_COUNTED.f), it bounds the run of any solver, Octave's too, which
  % have no step limit of their own.
  global IVP_CAP
  if toc (IVP_CAP.start) > IVP_CAP.seconds
    IVP_CAP.cut = true;
    error ('bench:cut', 'cut after %g s', IVP_CAP.seconds);
  end
  IVP_CAP.t = t;
  y = IVP_CAP.f (t, x);
end

% SPDX-License-Identifier: BSD-3-Clause
