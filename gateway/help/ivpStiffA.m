% ivpStiffA  Integrate a stiff autonomous x' = f(x) from T0 to T with a Rosenbrock method.
%
%   X1 = ivpStiffA('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P)
%   [X1, H1] = ivpStiffA('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P)
%
% The autonomous form of ivpStiff: the user functions take the state alone.
% Each step is a stiffly accurate, L-stable Rosenbrock method chosen from
% eps: RODASP (order 4, embedded order 3) for eps above 5e-9, Rodas5P
% (order 5, embedded order 4) from 5e-9 down; the step size follows the
% error estimate in both directions. Its messages refer to "help ivpStiff".
%
% Inputs
%   'F'    name of a function y = F(x) returning the N-by-1 column f(x)
%   'FJ'   name of a function J = FJ(x) returning the N-by-N Jacobian df/dx;
%          called once per step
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
% Messages (each carries the identifier ivp:ivpStiffA:<kind>, by which code can
% catch it: inputCount, outputCount, invalidInput for the "Input" messages,
% badResult for the "Function" ones, failed, noProgress)
%   10 inputs required but .. provided. Run "help ivpStiff" to see help
%   One or two outputs required but .. provided. Run "help ivpStiff" to see help
%   Input #1 ('F') is not a string.       (likewise #2 ('FJ'))
%   Input #k (T0) is not a number.        (likewise T, H, Hmin, Hmax, eps, P)
%   Input #5 (X) is not a column vector.
%   Input #5 (X) is not real.             (likewise T0, T, H, Hmin, Hmax, eps, P)
%   Input #1 ('F') length must be less than 256.
%   Function 'name' must return column vector of size N
%   Function 'name' must return matrix of size N by N
%   Function 'name' must return real values
%                          the function returned complex values
%   ivpStiffA failed to converge
%                          no step of size |Hmin| or more passed the error
%                          test (check the Jacobian, lower Hmin or raise eps);
%                          also when the Jacobian holds Inf or NaN, and when
%                          the state or f is above about 1e306 in size, where
%                          the method's stages overflow (scale the problem)
%   Input #3 (T0) is not finite.          (likewise #4 (T))
%   Input #6 (H) is zero but T differs from T0.
%   Input #9 (eps) is NaN.                (likewise H, Hmin, Hmax, P)
%   ivpStiffA made no progress: the step no longer changes T0 (raise Hmin).
%                          the steps became too small to move T0 (with
%                          Hmin = 0, a tolerance no step can meet)
%   ivpStiffA made no progress: the step no longer changes T0 (raise Hmax).
%                          Hmax is zero, or too small to move T0
%   ivpStiffA made no progress: the steps no longer change X (raise eps).
%                          the steps stopped growing while changing X
%                          by little more than its rounding: eps is
%                          below what the state can resolve
%   Input #5 (X) has too many rows for this build.
%
% Example (Robertson's chemical reaction to t = 40, with the functions
% robertson_rhs.m and robertson_jacobian.m of the examples folder beside the
% command):
%   addpath (fullfile (fileparts (which ('ivpStiffA')), 'examples'));
%   x1 = ivpStiffA ('robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-8, 1e-3)
%
% See also ivpStiff, ivpExpo.

% SPDX-License-Identifier: BSD-3-Clause

%!test
%! % Robertson's reaction (the examples folder's functions) keeps its total
%! % to rounding and meets the reference of Hairer and Wanner's test set at
%! % t = 40 within a hundred times eps
%! addpath (fullfile (fileparts (which ('ivpStiffA')), 'examples'));
%! x1 = ivpStiffA ('robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-10, 1e-3);
%! assert (sum (x1), 1, 1e-14);
%! assert (x1, [0.7158270687193687; 9.185534764529270e-6; 0.2841637457458170], -1e-8);

%!error id=ivp:ivpStiffA:inputCount x = ivpStiffA ('robertson_rhs');
%!error id=ivp:ivpStiffA:badResult x = ivpStiffA ('robertson_rhs', 'robertson_rhs', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-10, 1e-3);

%!demo
%! addpath (fullfile (fileparts (which ('ivpStiffA')), 'examples'));
%! x1 = ivpStiffA ('robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-8, 1e-3)
