% ivp  Initial-value problems of ordinary differential equations, x' = f(t, x).
%
% Start here: called as ode45 is, with the command first (help ivpSolve):
%   ivpSolve    [t, X, te, xe, ie, stats] = ivpSolve(command, f, tspan, x0, options)
%   ivpEval     x = ivpEval(sol, t): a solution of ivpSolve anywhere in its span
%
% The six commands, each one call from T0 to T returning the state at T
% and the step to continue with (user functions named by strings):
%   ivpRK       non-stiff x' = f(t, x): England's explicit Runge-Kutta pair
%   ivpStiff    stiff x' = f(t, x): Rosenbrock method RODASP, with FJ and FT
%   ivpStiffA   stiff autonomous x' = f(x): the same method, no FT
%   ivpExpo     x' = f(t, x) with a dominant linear part: Lawson exponential method
%   ivpExpoA    linear x' = A(t) x + b(t): exponential method, A at midpoints
%   ivpExpoU    x' = B x + g(t, x), B constant: exponential method, B x exact
%
% Which command for which problem: non-stiff, ivpRK; stiff (fast decaying
% modes, chemical kinetics), ivpStiff or ivpStiffA; a stiff linear part
% (diffusion, damping) of moderate size N (up to a few hundred: each step
% forms dense N-by-N matrix exponentials), ivpExpoU, ivpExpo or ivpExpoA.
%
% Examples: the package's examples folder (run_examples runs them all).
% See also ivpSolve, ivpEval, ivpRK, ivpStiff, ivpStiffA, ivpExpo, ivpExpoA, ivpExpoU.

% SPDX-License-Identifier: BSD-3-Clause
