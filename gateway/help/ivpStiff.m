% ivpStiff  Integrate a stiff x' = f(t, x) from T0 to T with a Rosenbrock method.
%
%   X1 = ivpStiff('F', 'FJ', 'FT', T0, T, X, H, Hmin, Hmax, eps, P)
%   [X1, H1] = ivpStiff('F', 'FJ', 'FT', T0, T, X, H, Hmin, Hmax, eps, P)
%
% For stiff problems (chemical kinetics, Van der Pol with large mu, method
% of lines). Each step is a stiffly accurate, L-stable Rosenbrock method,
% chosen from eps: for eps above 5e-9, RODASP (order 4, six stages, an
% embedded order-3 error estimate); from 5e-9 down, Rodas5P (Steinebach
% 2023; order 5, eight stages, an embedded order-4 estimate). A try makes one
% LU factorisation of I/(h gamma) - J and calls F once a stage, with no
% Newton iteration; FJ and FT are called once a step. The step size follows
% the error estimate in both directions. For an autonomous problem
% x' = f(x) use ivpStiffA, which needs no FT.
%
% Inputs
%   'F'    name of a function y = F(t, x) returning the N-by-1 column f(t, x)
%   'FJ'   name of a function J = FJ(t, x) returning the N-by-N Jacobian
%          df/dx; called once per step
%   'FT'   name of a function y = FT(t, x) returning the N-by-1 column df/dt
%          (zeros (N, 1) when f does not depend on t); called once per step
%   T0     start of the interval (a finite number)
%   T      end of the interval; T < T0 integrates backwards
%   X      the state at T0, an N-by-1 column (N >= 1)
%   H      the first step to try; only its size counts, the direction is
%          that of T - T0. A rejected step is multiplied by a factor from
%          its error estimate between 0.2 and 0.9; an accepted first try
%          grows by up to 5 times.
%   Hmin   the smallest step a reduction may reach (its size is used). When
%          even a step of |Hmin| fails the test, the command fails.
%   Hmax   the largest step that growth may propose (its size is used).
%          It caps growth only: an H above it is tried as given. To keep
%          every step short (not to step over a short event in the
%          problem), lower H as well as Hmax.
%   eps    the tolerance: a step is accepted when its error measure is at
%          most eps, every component of it is finite, and the Jacobian at
%          its start still describes f at its end (a step over which f
%          turns far stiffer than that Jacobian says is tried shorter)
%   P      the error measure is the largest component of the error estimate,
%          divided by the largest component magnitude of the new state when
%          that is at least P (relative), otherwise not divided (absolute)
%
% Outputs
%   X1     the state at T, N-by-1
%   H1     the step size to continue with: pass it as H to the next call
%          that starts at T.
%
% Messages (each carries the identifier ivp:ivpStiff:<kind>, by which code can
% catch it: inputCount, outputCount, invalidInput for the "Input" messages,
% badResult for the "Function" ones, failed, noProgress)
%   11 inputs required but .. provided. Run "help ivpStiff" to see help
%   One or two outputs required but .. provided. Run "help ivpStiff" to see help
%   Input #1 ('F') is not a string.       (likewise #2 ('FJ'), #3 ('FT'))
%   Input #k (T0) is not a number.        (likewise T, H, Hmin, Hmax, eps, P)
%   Input #6 (X) is not a column vector.
%   Input #6 (X) is not real.             (likewise T0, T, H, Hmin, Hmax, eps, P)
%   Input #1 ('F') length must be less than 256.
%   Function 'name' must return column vector of size N
%   Function 'name' must return matrix of size N by N
%   Function 'name' must return real values
%                          the function returned complex values
%   ivpStiff failed to converge
%                          no step of size |Hmin| or more passed the error
%                          test (check the Jacobian, lower Hmin or raise eps);
%                          also when the Jacobian holds Inf or NaN, and when
%                          the state or f is above about 1e306 in size, where
%                          the method's stages overflow (scale the problem)
%   Input #4 (T0) is not finite.          (likewise #5 (T))
%   Input #7 (H) is zero but T differs from T0.
%   Input #10 (eps) is NaN.                (likewise H, Hmin, Hmax, P)
%   ivpStiff made no progress: the step no longer changes T0 (raise Hmin).
%                          the steps became too small to move T0 (with
%                          Hmin = 0, a tolerance no step can meet)
%   ivpStiff made no progress: the step no longer changes T0 (raise Hmax).
%                          Hmax is zero, or too small to move T0
%   ivpStiff made no progress: the steps no longer change X (raise eps).
%                          the steps stopped growing while changing X
%                          by little more than its rounding: eps is
%                          below what the state can resolve
%   Input #6 (X) has too many rows for this build.
%
% Example (Van der Pol's equation with mu = 1000 over one relaxation cycle,
% with the functions vdp_rhs.m, vdp_jacobian.m and vdp_time.m of the
% examples folder beside the command):
%   addpath (fullfile (fileparts (which ('ivpStiff')), 'examples'));
%   x1 = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 3000, [2; 0], 1, 1e-10, 3000, 1e-6, 1)
%
% See also ivpStiffA, ivpExpo, ivpRK.

% SPDX-License-Identifier: BSD-3-Clause

%!function y = ivp_stiff_pr (t, x)
%!  y = -1e6 * (x - cos (t)) - sin (t);
%!endfunction
%!function J = ivp_stiff_pr_jacobian (t, x)
%!  J = -1e6;
%!endfunction
%!function y = ivp_stiff_pr_time (t, x)
%!  y = -1e6 * sin (t) - cos (t);
%!endfunction

%!test
%! % Prothero and Robinson's stiff problem, x' = -1e6 (x - cos t) - sin t:
%! % x = cos t within a hundred times eps, with steps five orders beyond the
%! % stability limit of an explicit method (2e-6)
%! [x1, h1] = ivpStiff ('ivp_stiff_pr', 'ivp_stiff_pr_jacobian', 'ivp_stiff_pr_time', 0, 10, 1, 0.1, 1e-12, 10, 1e-8, 1);
%! assert (x1, cos (10), 1e-6);
%! assert (h1 > 0.1);

%!test
%! % Van der Pol with mu = 1000 (the examples folder's functions): the same
%! % state at T whether the interval is split or not, within the tolerance
%! addpath (fullfile (fileparts (which ('ivpStiff')), 'examples'));
%! whole = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 1000, [2; 0], 1, 1e-10, 1000, 1e-8, 1);
%! [half, h] = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 500, [2; 0], 1, 1e-10, 1000, 1e-8, 1);
%! split = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 500, 1000, half, h, 1e-10, 1000, 1e-8, 1);
%! assert (split, whole, 1e-5 * norm (whole, Inf));

%!error id=ivp:ivpStiff:invalidInput x = ivpStiff ('ivp_stiff_pr', 'ivp_stiff_pr_jacobian', 'ivp_stiff_pr_time', 0, Inf, 1, 0.1, 1e-12, 10, 1e-8, 1);
%!error id=ivp:ivpStiff:failed x = ivpStiff ('ivp_stiff_pr', 'ivp_stiff_pr_jacobian', 'ivp_stiff_pr_time', 0, 10, 2, 1, 1, 10, 1e-14, 1);

%!demo
%! addpath (fullfile (fileparts (which ('ivpStiff')), 'examples'));
%! x1 = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 3000, [2; 0], 1, 1e-10, 3000, 1e-6, 1)
