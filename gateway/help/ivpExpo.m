% ivpExpo  Integrate x' = f(t, x) from T0 to T with an exponential method.
%
%   X1 = ivpExpo('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P)
%   [X1, H1] = ivpExpo('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P)
%
% For stiff problems with a dominant linear part (reaction-diffusion,
% semi-discretised parabolic equations). Each step splits f at the start of
% the step into J x + (f(t, x) - J x), with J the Jacobian there, carries J x
% exactly by the matrix exponential and the rest by Lawson's fourth-order
% exponential Runge-Kutta method; the error is estimated by step doubling.
%
% Inputs
%   'F'    name of a function y = F(t, x) returning the N-by-1 column f(t, x)
%   'FJ'   name of a function J = FJ(t, x) returning the N-by-N Jacobian
%          df/dx at (t, x); called once per step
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
% Messages (each carries the identifier ivp:ivpExpo:<kind>, by which code can
% catch it: inputCount, outputCount, invalidInput for the "Input" messages,
% badResult for the "Function" ones, failed, noProgress)
%   10 inputs required but .. provided. Run "help ivpExpo" to see help
%   One or two outputs required but .. provided. Run "help ivpExpo" to see help
%   Input #1 ('F') is not a string.       (likewise #2 ('FJ'))
%   Input #k (T0) is not a number.        (likewise T, H, Hmin, Hmax, eps, P)
%   Input #5 (X) is not a column vector.
%   Input #5 (X) is not real.             (likewise T0, T, H, Hmin, Hmax, eps, P)
%   Input #1 ('F') length must be less than 256.
%   Function 'name' must return column vector of size N
%   Function 'name' must return matrix of size N by N
%   Function 'name' must return real values
%                          the function returned complex values
%   ivpExpo failed to converge
%                          no step of size |Hmin| or more passed the error
%                          test, or the matrix exponential of a step could
%                          not be formed (a Jacobian with NaN or Inf)
%   Input #3 (T0) is not finite.          (likewise #4 (T))
%   Input #6 (H) is zero but T differs from T0.
%   Input #9 (eps) is NaN.                (likewise H, Hmin, Hmax, P)
%   ivpExpo made no progress: the step no longer changes T0 (raise Hmin).
%                          the steps became too small to move T0 (with
%                          Hmin = 0, a tolerance no step can meet)
%   ivpExpo made no progress: the step no longer changes T0 (raise Hmax).
%                          Hmax is zero, or too small to move T0
%   ivpExpo made no progress: the steps no longer change X (raise eps).
%                          the steps stopped growing while changing X
%                          by little more than its rounding: eps is
%                          below what the state can resolve
%   Input #5 (X) has too many rows for this build.
%
% Example (the Allen-Cahn equation u_t = 0.01 u_xx + u - u^3 on 16 points,
% with the functions allen_cahn_rhs.m and allen_cahn_jacobian.m of the
% examples folder beside the command):
%   addpath (fullfile (fileparts (which ('ivpExpo')), 'examples'));
%   n = 16; u0 = 0.5 * sin (pi * (1:n)' / (n + 1));
%   u1 = ivpExpo ('allen_cahn_rhs', 'allen_cahn_jacobian', 0, 4, u0, 4, 1e-12, 4, 1e-8, 1)
%
% See also ivpExpoU, ivpExpoA, ivpStiff, ivpRK.

% SPDX-License-Identifier: BSD-3-Clause

%!function y = ivp_expo_linear (t, x)
%!  y = [-2, 1; 1, -3] * x;
%!endfunction
%!function J = ivp_expo_linear_jacobian (t, x)
%!  J = [-2, 1; 1, -3];
%!endfunction
%!function y = ivp_expo_logistic (t, x)
%!  y = x .* (1 - x);
%!endfunction
%!function J = ivp_expo_logistic_jacobian (t, x)
%!  J = diag (1 - 2 * x);
%!endfunction

%!test
%! % A linear f whose Jacobian is split off entirely is carried by the
%! % exponential alone: x(1) = exp(A) x0 to rounding, A = V L V'
%! x1 = ivpExpo ('ivp_expo_linear', 'ivp_expo_linear_jacobian', 0, 1, [1; 2], 1, 1e-12, 1, 1e-8, 1);
%! [V, L] = eig ([-2, 1; 1, -3]);
%! assert (x1, V * (exp (diag (L)) .* (V' * [1; 2])), 1e-14);

%!test
%! % The logistic equation, component by component: 1 / (1 + (1/x0 - 1) e^-t),
%! % within a hundred times eps
%! x0 = [0.1; 0.5; 2];
%! x1 = ivpExpo ('ivp_expo_logistic', 'ivp_expo_logistic_jacobian', 0, 3, x0, 3, 1e-12, 3, 1e-10, 1);
%! assert (x1, 1 ./ (1 + (1 ./ x0 - 1) * exp (-3)), 1e-8);

%!error id=ivp:ivpExpo:inputCount x = ivpExpo ('ivp_expo_linear', 0, 1);
%!error id=ivp:ivpExpo:badResult x = ivpExpo ('ivp_expo_linear', 'ivp_expo_linear', 0, 1, [1; 2], 1, 1e-12, 1, 1e-8, 1);

%!demo
%! addpath (fullfile (fileparts (which ('ivpExpo')), 'examples'));
%! n = 16; u0 = 0.5 * sin (pi * (1:n)' / (n + 1));
%! u1 = ivpExpo ('allen_cahn_rhs', 'allen_cahn_jacobian', 0, 4, u0, 4, 1e-12, 4, 1e-8, 1)
