% ivpExpoU  Integrate x' = B x + g(t, x) from T0 to T with an exponential method.
%
%   X1 = ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P)
%   [X1, H1] = ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P)
%
% For semilinear problems whose stiff part is a constant matrix B (diffusion,
% damping). B x is carried exactly by the matrix exponential and g by
% Lawson's fourth-order exponential Runge-Kutta method; the error is
% estimated by step doubling. With g = 0 each step is exp(H B) X to rounding.
%
% Inputs
%   B      the constant N-by-N matrix (full or sparse)
%   'FU'   name of a function y = FU(t, x) returning the N-by-1 column g(t, x)
%   T0     start of the interval (a finite number)
%   T      end of the interval; T < T0 integrates backwards
%   X      the state at T0, an N-by-1 column with as many rows as B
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
% Messages (each carries the identifier ivp:ivpExpoU:<kind>, by which code can
% catch it: inputCount, outputCount, invalidInput for the "Input" messages,
% badResult for the "Function" ones, failed, noProgress)
%   10 inputs required but .. provided. Run "help ivpExpoU" to see help
%   One or two outputs required but .. provided. Run "help ivpExpoU" to see help
%   Input #1 ('B') is not square matrix.
%   Input #2 ('FU') is not a string.
%   Input #k (T0) is not a number.        (likewise T, H, Hmin, Hmax, eps, P)
%   Input #5 (X) is not a column vector.
%   Input #5 (X) is not real.             (likewise B, T0, T, H, Hmin, Hmax, eps, P)
%   Inputs #1 (B) and #5 (X) don't match.
%   Input #2 ('FU') length must be less than 256.
%   Function 'name' must return column vector of size N
%   Function 'name' must return real values
%                          the function returned complex values
%   ivpExpoU failed to converge
%                          no step of size |Hmin| or more passed the error
%                          test, or the matrix exponential of a step could
%                          not be formed (B with NaN or Inf)
%   Input #3 (T0) is not finite.          (likewise #4 (T))
%   Input #6 (H) is zero but T differs from T0.
%   Input #9 (eps) is NaN.                (likewise H, Hmin, Hmax, P)
%   ivpExpoU made no progress: the step no longer changes T0 (raise Hmin).
%                          the steps became too small to move T0 (with
%                          Hmin = 0, a tolerance no step can meet)
%   ivpExpoU made no progress: the step no longer changes T0 (raise Hmax).
%                          Hmax is zero, or too small to move T0
%   ivpExpoU made no progress: the steps no longer change X (raise eps).
%                          the steps stopped growing while changing X
%                          by little more than its rounding: eps is
%                          below what the state can resolve
%   Input #5 (X) has too many rows for this build.
%
% Example (the Allen-Cahn equation u_t = 0.01 u_xx + u - u^3 on 64 points:
% B the diffusion, g the reaction, with the functions allen_cahn_diffusion.m
% and allen_cahn_reaction.m of the examples folder beside the command):
%   addpath (fullfile (fileparts (which ('ivpExpoU')), 'examples'));
%   n = 64; B = allen_cahn_diffusion (n); u0 = 0.5 * sin (pi * (1:n)' / (n + 1));
%   u1 = ivpExpoU (B, 'allen_cahn_reaction', 0, 4, u0, 4, 1e-12, 4, 1e-8, 1);
%   fprintf ('u at the middle: %.8f\n', u1(n / 2));
%
% See also ivpExpo, ivpExpoA.

% SPDX-License-Identifier: BSD-3-Clause

%!function y = ivp_expou_zero (t, x)
%!  y = zeros (size (x));
%!endfunction
%!function y = ivp_expou_ramp (t, x)
%!  y = t * ones (size (x));
%!endfunction

%!test
%! % g = 0 is carried exactly, in one step: for the symmetric B = V L V'
%! % (heat on 10 points), x(T) = V exp(L T) V' x0 to rounding
%! n = 10;
%! B = 30 * (diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1));
%! [V, L] = eig (B);
%! x0 = (1:n)' / n;
%! x1 = ivpExpoU (B, 'ivp_expou_zero', 0, 0.3, x0, 0.3, 1e-12, 0.3, 1e-8, 1);
%! assert (x1, V * (exp (0.3 * diag (L)) .* (V' * x0)), 1e-14);

%!test
%! % x' = -x + t from x(0) = 1: t - 1 + 2 e^-t, within a hundred times eps,
%! % and again after carrying on with output 2
%! [x1, h1] = ivpExpoU (-1, 'ivp_expou_ramp', 0, 1, 1, 1, 1e-12, 1, 1e-10, 1);
%! assert (x1, 2 * exp (-1), 1e-8);
%! x2 = ivpExpoU (-1, 'ivp_expou_ramp', 1, 2, x1, h1, 1e-12, 1, 1e-10, 1);
%! assert (x2, 1 + 2 * exp (-2), 1e-8);

%!error id=ivp:ivpExpoU:invalidInput x = ivpExpoU (eye (2), 'ivp_expou_zero', 0, 1, [1; 2; 3], 1, 1e-12, 1, 1e-8, 1);
%!error id=ivp:ivpExpoU:badResult x = ivpExpoU (-eye (2), 'vertcat', 0, 1, [1; 2], 1, 1e-12, 1, 1e-8, 1);

%!demo
%! addpath (fullfile (fileparts (which ('ivpExpoU')), 'examples'));
%! n = 64; B = allen_cahn_diffusion (n); u0 = 0.5 * sin (pi * (1:n)' / (n + 1));
%! u1 = ivpExpoU (B, 'allen_cahn_reaction', 0, 4, u0, 4, 1e-12, 4, 1e-8, 1);
%! fprintf ('u at the middle: %.8f\n', u1(n / 2));
