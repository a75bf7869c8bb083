% ivpExpoA  Integrate x' = A(t) x + b(t) from T0 to T with an exponential method.
%
%   X1 = ivpExpoA('FA', 'FI', T0, T, X, H, Hmin, Hmax, eps, P)
%   [X1, H1] = ivpExpoA('FA', 'FI', T0, T, X, H, Hmin, Hmax, eps, P)
%
% For linear systems with time-varying coefficients, stiff ones included.
% Each step and half step takes A at its midpoint, carries A x exactly by the
% matrix exponential and the rest of the right-hand side by Lawson's
% fourth-order exponential Runge-Kutta method; the error is estimated by
% step doubling.
%
% Inputs
%   'FA'   name of a function A = FA(t) returning the N-by-N matrix A(t)
%   'FI'   name of a function b = FI(t) returning the N-by-1 forcing b(t)
%   T0     start of the interval (a finite number)
%   T      end of the interval; T < T0 integrates backwards
%   X      the state at T0, an N-by-1 column (N >= 1)
%   H      the first step to try; only its size counts, the direction is
%          that of T - T0. Start generously (even T - T0): a rejected step is
%          halved, while a step grows (doubles) only when its error is 32
%          times below eps, so a small H may be kept for the whole interval.
%   Hmin   the smallest step a reduction may reach (its size is used). When
%          even a step of |Hmin| fails the test, the command fails.
%   Hmax   the largest step that growth may propose (its size is used).
%          It caps growth only: an H above it is tried as given. To keep
%          every step short (not to step over a short event in the
%          problem), lower H as well as Hmax.
%   eps    the tolerance: a step is accepted when its error measure is at
%          most eps and every component of it is finite
%   P      the error measure is the largest error component, divided by the
%          largest component magnitude of the new state when that is at
%          least P (relative), otherwise not divided (absolute)
%
% Outputs
%   X1     the state at T, N-by-1
%   H1     the step size to continue with: pass it as H to the next call
%          that starts at T.
%
% Messages (each carries the identifier ivp:ivpExpoA:<kind>, by which code can
% catch it: inputCount, outputCount, invalidInput for the "Input" messages,
% badResult for the "Function" ones, failed, noProgress)
%   10 inputs required but .. provided. Run "help ivpExpoA" to see help
%   One or two outputs output required. Run "help ivpExpoA" to see help
%   Input #1 ('FA') is not a string.      (likewise #2 ('FI'))
%   Input #k (T0) is not a number.        (likewise T, H, Hmin, Hmax, eps, P)
%   Input #5 (X) is not a column vector.
%   Input #5 (X) is not real.             (likewise T0, T, H, Hmin, Hmax, eps, P)
%   Input #1 ('FA') length must be less than 256.
%   Function 'name' must return matrix of size NxN
%   Function 'name' must return column vector of size N
%   Function 'name' must return real values
%                          the function returned complex values
%   ivpExpoA failed to converge
%                          no step of size |Hmin| or more passed the error
%                          test, or the matrix exponential of a step could
%                          not be formed (A(t) with NaN or Inf)
%   Input #3 (T0) is not finite.          (likewise #4 (T))
%   Input #6 (H) is zero but T differs from T0.
%   Input #9 (eps) is NaN.                (likewise H, Hmin, Hmax, P)
%   ivpExpoA made no progress: the step no longer changes T0 (raise Hmin).
%                          the steps became too small to move T0 (with
%                          Hmin = 0, a tolerance no step can meet)
%   ivpExpoA made no progress: the step no longer changes T0 (raise Hmax).
%                          Hmax is zero, or too small to move T0
%   ivpExpoA made no progress: the steps no longer change X (raise eps).
%                          the steps stopped growing while changing X
%                          by little more than its rounding: eps is
%                          below what the state can resolve
%   Input #5 (X) has too many rows for this build.
%
% Example (a damped oscillator whose spring stiffens with t, driven by
% cos t, with the functions varying_matrix.m and varying_forcing.m of the
% examples folder beside the command):
%   addpath (fullfile (fileparts (which ('ivpExpoA')), 'examples'));
%   x1 = ivpExpoA ('varying_matrix', 'varying_forcing', 0, 10, [1; 0], 10, 1e-12, 10, 1e-8, 1)
%
% See also ivpExpo, ivpExpoU.

% SPDX-License-Identifier: BSD-3-Clause

%!function A = ivp_expoa_rotation (t)
%!  A = [-1, 2; -2, -1];
%!endfunction
%!function b = ivp_expoa_zero (t)
%!  b = [0; 0];
%!endfunction
%!function a = ivp_expoa_cos (t)
%!  a = cos (t);
%!endfunction
%!function b = ivp_expoa_none (t)
%!  b = 0;
%!endfunction

%!test
%! % Constant A and b = 0 are carried exactly: a damped rotation,
%! % e^-t [cos 2t; -sin 2t], to rounding
%! x1 = ivpExpoA ('ivp_expoa_rotation', 'ivp_expoa_zero', 0, 2, [1; 0], 2, 1e-12, 2, 1e-8, 1);
%! assert (x1, exp (-2) * [cos(4); -sin(4)], 1e-15);

%!test
%! % x' = cos(t) x: x0 e^(sin t), within a hundred times eps
%! x1 = ivpExpoA ('ivp_expoa_cos', 'ivp_expoa_none', 0, 5, 2, 5, 1e-12, 5, 1e-10, 1);
%! assert (x1, 2 * exp (sin (5)), 1e-8);

%!error id=ivp:ivpExpoA:outputCount ivpExpoA ('ivp_expoa_cos', 'ivp_expoa_none', 0, 5, 2, 5, 1e-12, 5, 1e-10, 1);
%!error id=ivp:ivpExpoA:invalidInput x = ivpExpoA ('ivp_expoa_cos', 'ivp_expoa_none', 0, 5, [2, 3], 5, 1e-12, 5, 1e-10, 1);

%!demo
%! addpath (fullfile (fileparts (which ('ivpExpoA')), 'examples'));
%! x1 = ivpExpoA ('varying_matrix', 'varying_forcing', 0, 10, [1; 0], 10, 1e-12, 10, 1e-8, 1)
