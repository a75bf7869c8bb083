% ivp  Initial-value problems of ordinary differential equations, x' = f(t, x).
%
% Start here: called as ode45 is, with the command first (help ivpSolve):
%   ivpSolve    [t, X, te, xe, ie, stats] = ivpSolve(command, f, tspan, x0, options)
%   ivpEval     x = ivpEval(sol, t): a solution of ivpSolve anywhere in its span
%   ivpset      options = ivpset(name, value, ...): ivpSolve's options, checked
%   ivpget      value = ivpget(options, name): one of them
%   ivpSweep    results = ivpSweep(fun, params): a sweep over parameter sets on
%               all cores, or as a Slurm job array ('Slurm', folder)
%
% The six commands, each one call from T0 to T returning the state at T
% and the step to continue with (user functions named by strings):
%@ command_summaries
%
% And three explicit pairs that ivpSolve takes by name as it takes the commands
% (RelTol 1e-7 by default, their own interpolants between steps):
%@ method_summaries
%
% Which command for which problem: non-stiff, ivpRK (fewer calls of f:
% Tsit5 at RelTol 1e-3 to 1e-7, DOP853 to 1e-9, Vern9 at tighter ones);
% stiff (fast decaying modes, chemical kinetics), ivpStiff or ivpStiffA; a
% stiff linear part (diffusion, damping) of moderate size N (up to a few
% hundred: each step forms dense N-by-N matrix exponentials), ivpExpoU,
% ivpExpo or ivpExpoA.
%
% Examples: the package's examples folder (run_examples runs them all).
% See also ivpSolve, ivpEval, ivpset, ivpSweep, @COMMANDS@.

% SPDX-License-Identifier: BSD-3-Clause
