function varargout = ivpSolve (command, fun, tspan, x0, varargin)
% ivpSolve  Solve x' = f(t, x) with one of the six commands, called as ode45 is.
%
%   [t, X] = ivpSolve(command, f, tspan, x0)
%   [t, X] = ivpSolve(command, f, tspan, x0, options)
%   [t, X] = ivpSolve(command, f, tspan, x0, name, value, ...)
%   [t, X, te, xe, ie, stats] = ivpSolve(...)
%   sol = ivpSolve(...)              a solution to evaluate with ivpEval(sol, t)
%   ivpSolve(...)                    plots the solution as it is computed
%   [t, X] = ivpSolve(f, tspan, x0, ...)   ode45's own call: the method chosen
%   [t, X] = ivpSolve('auto', f, tspan, x0, ...)   the same
%
% The automatic call. With the function first (a handle or a function's
% name), or the command 'auto', ivpSolve chooses the method and changes it
% during the run where the problem changes character, with every option,
% output, event, output function and sol as for a named method; f is given
% as for ivpStiff (f, or {f, J, dfdt}, or J as the option Jacobian). It
% takes the pairs' defaults (RelTol 1e-7, AbsTol RelTol max(abs(x0)) / 100,
% Refine 1: below): both methods integrate x ./ (AbsTol / RelTol), one
% scale for the whole run, the pair with its test per component (as the
% pairs named), the Rosenbrock method with its own measure on it (as on the
% sparse path). With a tolerance given and Refine not, each method has its
% own Refine: 4 on the pair's steps (its extension's values cost nothing),
% 1 on the stiff method's, as ode15s (each value inside a Rosenbrock step
% is checked against the engine).
%   The methods: the explicit pair for the tolerance, Tsit5 above RelTol
%   1e-6, DOP853 from it down to 1e-9 and Vern9 below that (at RelTol 1e-7
%   and 1e-8 DOP853 took fewer calls of f for no larger an error than Tsit5
%   on 5 of 6 non-stiff problems, at 1e-6 on 2 but at the error Tsit5
%   reaches there it was the faster on 5, at 1e-5 and above on 1 or none for
%   no larger an error; Vern9 than DOP853 on none down to 1e-7, on 2 to 4 of
%   6 from 1e-8 to 1e-12, and the fewest calls at equal accuracy from errors
%   of 1e-8 down on 5 of 6: the benchmarks pair_crossover.m and
%   solve_pairs.m); and
%   ivpStiff's Rosenbrock engine, its W dense, banded or sparse as
%   LinearSolver 'auto' decides (sparse from N = 64 with a JPattern or a
%   sparse J).
%   The start: a look at how fast the dominant mode of df/dx decays, rho(J)
%   (its largest eigenvalue magnitude, by 6 power iterations of differences
%   of f) if it decays at that rate, less if it oscillates or grows (its
%   Rayleigh quotient), at x0 and a first step of Euler's on (16 calls of
%   f, the pair's first-step guess included; the second point is skipped
%   where the first already decides). Stiff when the steps the
%   pair's stability alone would force over the span, that rate times
%   |tf - t0| / B (B the pair's stability boundary,
%   3.5 for Tsit5, 6.4 for DOP853), cost 5 times the calls of the
%   Rosenbrock method's accuracy-limited steps, estimated as
%   10 RelTol^(-1/5), and no mode of df/dx grows at half that rate or more
%   (6 power iterations more, on df/dx + rho(J) I: a mode growing as fast
%   as the dominant one decays, as on Arenstorf's orbit by the moon, is an
%   encounter that both methods must follow step by step); else the pair.
%   The switches, after each accepted step: to the stiff method when 15
%   steps of the pair (6 unflagged in a row clear the count) have Hairer's
%   estimate of h |lambda| at half of B or more, and the Rosenbrock method's
%   calls per unit time (at the longest step it took in its last stay) are
%   at most half the pair's; back to the pair after 10 stiff steps in a row
%   with h rho(J) at most half of B (rho of the Jacobian the step used), or
%   where the pair at its stable step would cost half as much; at least 20
%   steps in a method between switches, doubled after each return to the
%   pair (up to 2560), so that a problem on the edge settles. A method whose
%   step fails hands the point to the other once. The new method starts
%   from the point reached (t, x and f there) with the step the last one
%   would have taken next. stats.start (the first method and why),
%   stats.switches (t, from, to, reason for each), stats.method_steps and
%   stats.method_span say which method ran where; Stats 'on' prints them.
%   For a run with one method throughout, name it (Tsit5, DOP853, ivpRK,
%   ivpStiff).
%   Not chosen: the exponential commands (ivpExpo, ivpExpoA, ivpExpoU),
%   which need the problem's linear part as the user writes it (B, A(t),
%   or J split off). Name them for a fast linear oscillation with a weak
%   nonlinearity (x' = B x + g: 1100 times faster than lsode at an error of
%   1e-4) or a linear part alone (exact whatever the step); not for
%   parabolic problems with forcing, where the Rosenbrock and BDF codes were
%   8 to 3400 times faster (README, Performance).
%
% As ode45: where ode45(f, tspan, x0, odeset('RelTol', 1e-6)) solves a
% non-stiff problem, ivpSolve('ivpRK', f, tspan, x0, odeset('RelTol', 1e-6))
% does, and ivpSolve('ivpStiff', f, tspan, x0) replaces ode15s or ode23s:
%
%   [t, X] = ivpSolve('ivpRK', @(t, x) [x(2); -x(1)], [0 10], [1; 0]);
%   plot(t, X)
%
% The command comes first, then the user functions in the command's order:
%@ solve_usage
% or, in place of a command, one of three explicit Runge-Kutta pairs that
% are not commands of their own:
%@ solve_method_usage
% A pair's defaults are RelTol 1e-7 and AbsTol RelTol max(abs(x0)) / 100
% (as for the commands, below) and, with neither RelTol nor Eps given,
% Refine 1 (4 when a tolerance is given, as ode45), in its own test per
% component, |e_i| <= AbsTol_i + RelTol max(|x_i|, |x^_i|) (with Eps, P and
% Scale: AbsTol = Eps P Scale), and its own interpolant for every value between
% steps (outputs, Refine, events, ivpEval); DOP853's costs three calls of f
% more a step whose inside is asked for, Vern9's four. Without H, the
% first step is guessed from f at x0 and one call more, as ode45 guesses
% its own.
% Everything else is as below.
% Each function is a function handle (anonymous functions with captured
% parameters too) or a name, and takes what the command gives it: (t, x),
% or (x) for ivpStiffA, or (t) for ivpExpoA. J (df/dx) and dfdt may be left
% out or []: they are then formed by finite differences (below).
%
% Inputs
%@ solve_command_input
%   tspan    [t0 tf], or more times, strictly increasing or decreasing
%   x0       the state at tspan(1), a vector of N finite values, real or
%            complex. Complex states (a complex x0, or an f, B or constant
%            J with complex values) are integrated as ode45 does, as the
%            real system of [real(x); imag(x)] (2N values, each part measured
%            as its component), and t, X, xe, sol and ivpEval are complex.
%            Jacobians (and ivpExpoA's A, ivpExpoU's B) are given as complex
%            N-by-N matrices and taken in their real form [real(J) -imag(J);
%            imag(J) real(J)]: f is assumed complex-analytic in x (as
%            i*w*x is; conj(x) is not), so that a Jacobian by differences
%            takes one call of f a complex component, not two (its real
%            part moved, the imaginary part's column from the real one's;
%            with a banded or sparse W, two). The events and output
%            functions are given complex states; NonNegative is refused for
%            them.
%
% Outputs, in ode45's order
%   t, X     with tspan = [t0 tf], the steps the command took (each refined
%            by Refine points); with more times, exactly those. Row k of X is
%            the state at t(k). One call integrates the whole span; values
%            between steps come from the cubic Hermite polynomial of each step
%            (x and f at both its ends) where it serves, else from the command
%            run from within the step. Under ode45's test (RelTol, AbsTol, or
%            no tolerance given) the cubic is checked in each step where a
%            value is asked for: for ivpRK by one more call of f (a quartic's
%            departure from it), for the others, and for ivpRK where that
%            check fails, against the command at the step's golden section
%            (a point no step over whole periods of an oscillation ends on
%            too); with Eps, ivpRK's cubic is trusted (4th order: at Eps
%            1e-12 some 50 Eps off between steps). Measured within about
%            the error at the steps, as measured. After a terminal
%            event the last row is the event; after a failure, the last point
%            the run reached.
%   te, xe, ie  the events found (time, state, index of the event), empty
%            without Events
%   stats    a struct: command, steps, evaluations (calls of each user
%            function, by the labels of the command's help: F, FJ, FT, FA,
%            FI, FU; Mass for a Mass M(t), its call at t0 included),
%            fd_evaluations (calls of F to form Jacobians and df/dt
%            by differences), check_evaluations (CheckJacobian),
%            event_evaluations, wall_time (seconds), t_reached, failed,
%            message (why it failed, else ''), and ode45's nsteps and nfevals
%   sol      with one output: a struct with ode45's fields solver, x (the
%            times of the steps, a row: no more points than [t, X] with
%            Refine 1), y (the states there, a column each), xe,
%            ye, ie (events), stats, and idata (what ivpEval needs, the user
%            functions with it); ivpEval(sol, t) gives the solution at any t
%            in the span
% With no output, the solution is plotted as it is computed (odeplot).
%
% Options: as one struct (odeset's, or any struct of the names below), as
% name-value pairs, or both (pairs after the struct override it). Names in
% any case.
%   Eps      the tolerance of each step on the commands' own measure, for
%            those who ask for it (Eps, P or Scale given; default Eps 1e-8).
%            Every command accepts a step when its error estimate is at most
%            Eps times the largest component of the scaled state, or Eps
%            alone while that is below P. The error at the end of a long run
%            builds up over the steps: compare with a run at a smaller Eps
%            when it matters. An Eps below 100 units of roundoff (2.2e-14) is
%            raised to that with a warning (id ivp:solve:epsFloor).
%   P        where the measure changes from absolute (state below P) to
%            relative. Default min(1, max(abs(x0 ./ Scale))) (1 when x0 = 0).
%   Scale    the size of each component: a positive number or N of them
%            (default 1). The command integrates x ./ Scale, so that each
%            component is measured against its own size: for x = [1e6; 1e-3]
%            give Scale = [1e6; 1e-3].
%   H        the first step to try (default the span, capped by Hmax).
%   Hmin     the smallest step. By default one unit of the rounding of t
%            (the smallest step that still moves t), but not below 4.9e-32
%            times the span (4.9e-32 for spans longer than 1) and never
%            subnormal: a run that needs a smaller step fails quickly
%            instead of crawling.
%   Hmax     the largest step, the first one included (default the span; a
%            tenth of it with Events, as ode45's MaxStep).
%   MaxSteps the most steps a run may take (default 1e6); a run that needs
%            more fails and says how far it got and how long its last step
%            was (steps of 1e-8 for hours: a chattering f such as -sign(x)).
%   Refine   points per step in the output with tspan = [t0 tf], a whole
%            number from 1 to 1000 (default 1, the steps alone, as ode15s:
%            at the default tolerances the steps are dense enough; 4 for
%            Tsit5 and DOP853, as ode45); for more points give them in tspan.
%   Events   a function [value, isterminal, direction] = events(t, x), as
%            for ode45: each value's zero crossings (rising only where
%            direction > 0, falling only where < 0) are located on the
%            interpolant; where isterminal, the run stops there. One rule
%            for every command, wherever its steps land: a crossing is a
%            change of sign; a value that reaches zero and then goes on to
%            the other sign or stays at zero has crossed at its first zero;
%            one that touches zero and returns to its sign has not; a value
%            zero at t0 does not trigger (nor at tf, where it is not known
%            which way it goes on). The events of one step or one instant
%            are all reported, in time order (by index at one instant), up
%            to and including the first terminal one. Two crossings of one
%            value within one step are not seen: lower Hmax for events that
%            close together.
%   OutputFcn  a function stop = f(t, x, flag), as for ode45: called with
%            (tspan, x0, 'init') first, then after each step with the new
%            output times (a row) and states (a column each) and flag '',
%            and ([], [], 'done') at the end; returning true (a logical or
%            numeric scalar, not NaN) stops the run, false goes on; a
%            function with no output argument is called and the run goes
%            on. Any other result is refused (id ivp:solve:result).
%            odeplot works (Octave's and MATLAB's).
%   OutputSel  the components OutputFcn is given (default all).
%   NonNegative  components kept at 0 or above, as ode45 keeps them: where
%            one is at or below 0, f's value for it is raised to 0 (F of
%            ivpRK, ivpStiff, ivpStiffA and ivpExpo); a step that takes it
%            below 0 by more than the step's tolerance is taken again at half
%            the length; no output (steps, Refine points, output times, sol,
%            ivpEval) has it below 0.
%   Vectorized  true: F takes a matrix of states (a column each) and
%            returns a column each, so that a difference Jacobian costs one
%            call of F (default false). Its first such call has the state
%            itself as a column more: an F whose column there differs from
%            F at the state alone is refused (id ivp:solve:result).
%   JPattern  the sparsity pattern of df/dx (N-by-N, sparse or full,
%            logical or numeric, nonzero where f_i depends on x_j): columns
%            that share no row are differenced together, a band of width w
%            in w calls of F; for ivpStiff and ivpStiffA it also gives W its
%            structure (LinearSolver).
%   Jacobian  df/dx as a function or a constant matrix, full or sparse (the
%            same as giving J in the cell of functions).
%   CheckJacobian  true (default) or false: before the run, compare a given
%            Jacobian with central differences of F at (t0, x0) and warn (id
%            ivp:solve:jacobian), naming the largest wrong entry; 2N calls of
%            F, once. With a banded or sparse W: 2 calls of F for each group
%            of the pattern's columns that share no row (a band of width w
%            has w groups) and 2 with all components moved at once, also
%            without J (differences over JPattern); it warns as well where F
%            moves a row more than the pattern's entries account for: a
%            nonzero the pattern misses (a few calls more name the entry
%            where its row is in no other column of its group).
%   LinearSolver  how ivpStiff and ivpStiffA factor W = I/(gamma h) - J:
%            'auto' (default), 'dense', 'banded' (LAPACK's band LU) or
%            'sparse' (SuiteSparse's KLU, its analysis once a run). 'auto'
%            keeps W dense below N = 64 (where dense is as fast, as
%            measured) and where the Jacobian is given full;
%            from N = 64 on, where JPattern is given, J is a sparse matrix
%            or J's value is sparse (two calls of J at the start, at x0 and
%            near it, to see its structure), W is sparse (KLU was as fast as
%            the band LU or faster on every band measured). Then
%            no N-by-N array is formed: J is kept in the band or in the
%            pattern's values. A nonzero of J outside that pattern (JPattern,
%            or J's structure at the start) ends the run with a message (id
%            ivp:solve:result): give JPattern with every entry that can be
%            nonzero. An entry that the pattern misses when J is formed by
%            differences is taken as 0: the steps stay controlled, but the
%            method loses order and takes more steps (CheckJacobian warns).
%            stats has linear_solver and, for sparse, factorisations (full
%            ones and refactorisations with the same pivots).
%   Mass     the mass matrix M of M x' = f, as ode15s takes it, for ivpStiff
%            and ivpStiffA: a constant N-by-N matrix, full or sparse, possibly
%            singular (a differential-algebraic problem of index 1, such as
%            x_d' = f_d, 0 = f_a with df_a/dx_a regular); or, for ivpStiff, a
%            function M(t) (MStateDependence 'none'; a function of (t, x)
%            with 'none' is called with x0). The Rosenbrock stages solve with
%            M in place of I, W = M/(gamma h) - J dense, banded or sparse
%            (LinearSolver; a banded or sparse W holds M's nonzeros too, for
%            M(t) those of M(t0), and M(t) may return a sparse matrix; a
%            nonzero of M(t) outside that pattern at a later t ends the run
%            with a message, id ivp:solve:result); M(t)'s derivative by
%            differences. The other
%            commands and methods refuse Mass, naming the two; the
%            automatic call with Mass runs ivpStiff's Rosenbrock method
%            alone from start to end (no explicit pair takes M x' = f),
%            and stats.start.reason says so.
%   MassSingular  'maybe' (default) or 'yes': where M (M(t0)) has zero
%            rows and columns, at the same components (the algebraic ones),
%            x0 is checked at t0: the algebraic components are made to
%            satisfy their equations by Newton's method with the
%            differential ones held, and where one changes by more than the
%            tolerance ivpSolve warns (id ivp:solve:consistent), naming each
%            changed component with its values; where Newton's method cannot
%            (no solution near x0, or equations that do not determine their
%            components) the run is refused, naming them (id
%            ivp:solve:inconsistent). 'no': x0 is taken as given. A singular
%            M of another form (no zero rows, as in circuits with a
%            capacitor between two nodes, or zero rows and columns at other
%            components) is integrated from x0 as given, which must then be
%            consistent.
%   MStateDependence  'none' (M constant or M(t)); 'weak' and 'strong' (an M
%            that depends on x) are refused, as is MvPattern (the pattern
%            of d(M(t, x) v)/dx): no state-dependent mass matrices.
%            With Mass, events, output times, Refine, OutputFcn, sol and
%            ivpEval work as for x' = f (values between steps, algebraic
%            components included, checked against the method as ever; for
%            a constant M with zero rows exactly where its columns are zero,
%            or none, the cubic of a step takes x' itself at its points:
%            M_d x_d' = f_d on the differential components, and on the
%            algebraic ones the derivative of their equations with the
%            step's Jacobian, where there are at most 64 of them; else the
%            secant); stats are those of the command, with
%            evaluations.Mass for M(t). Complex states with Mass are
%            refused.
%   Stats    true or false (default; 'on' and 'off' too): print a summary.
%   Progress true or false (default): show the time reached, the steps and
%            the last step's length on one line once a run has taken 2 s.
%
% ode45's error test. Unless Eps, P or Scale is given, every step holds
% each component to |e_i| <= max(RelTol |x_i|, AbsTol_i), as ode45 does
% (before each step the command's state is scaled by max(|x_i|, AbsTol_i /
% RelTol), so that its own measure with P = 1 is that test).
%   RelTol       the relative tolerance (default the command's: 1e-7 for
%                ivpRK, the pairs and the automatic call, 1e-5 for the
%                others; ode45's is 1e-3)
%   AbsTol       the absolute tolerance, a number or N of them (default
%                RelTol max(abs(x0)) / 100, or RelTol / 100 when x0 is 0)
% What the defaults promise: the test scales with the state (x0 times any
% factor gives the same steps), and with no options every output over
% [t0 tf] (the steps: Refine 1) of the problems of ivp's benchmarks and
% examples, and of x' = -x from x0 = 1e-9 (relative at each output), is
% within 1e-3 of the truth, relative to each component's largest size, but
% for one jump (below): at most 6.4e-4 measured (Arenstorf's orbit with
% ivpRK), 2.3e-4 with the other commands, 1.5e-4 with the automatic call.
% The rows are at most 6 times ode45's (ode15s's on stiff problems) at its
% defaults with the other commands, 0.4 to 2.2 times with the automatic
% call, 2.3 to 12 times with ivpRK, a method of order 4 (ode45's own
% output leaves Arenstorf's orbit 170% off, Pleiades 80%). What they do
% not: the error at the end of a long or unstable run builds up over the
% steps (compare with a run at a smaller RelTol: with RelTol 1e-6 alone
% Arenstorf's orbit is 6.4e-3 off); an output inside a jump of the solution
% is off by the error in time times the slope (Van der Pol with mu = 1000
% over [0 2000], whose x1 falls by 4 in a few thousandths of t: 1.5 at the
% jump, 1.9e-3 on 401 times across the span); a component smaller than a
% hundredth of x0's largest is held absolutely, against RelTol times that
% (a small component riding on a large one needs AbsTol). As measured by
% the benchmarks in ivp's sources.
%   InitialStep  H;   MaxStep  Hmax (both positive, as for ode45; the
%                direction is tspan's; an Hmax that cannot reach tf within
%                MaxSteps is refused before the run)
%   Jacobian, JPattern, Vectorized, Events, OutputFcn, OutputSel, Refine,
%   NonNegative, Stats: as above (a sparse Jacobian as ode15s takes it);
%   JConstant is accepted and not used.
%   Mass, MassSingular, MStateDependence: as above (ode15s's).
% Not supported, refused by name: InitialSlope (no implicit problems
% f(t, x, x') = 0), MvPattern and MStateDependence 'weak' or 'strong' (no
% M(t, x)), MaxOrder and BDF (no BDF method), NormControl (the measure is already
% over the whole state). Nor are extra parameters after the options
% (ode45(f, tspan, x0, options, p1, p2)): capture them in an anonymous
% function, ivpSolve('ivpRK', @(t, x) f(t, x, p1, p2), tspan, x0, options).
% Options [] stand for none, as for ode45. A name that is not an option, or
% a command that is not one of the six, is refused with the nearest one.
%
% Finite differences. When J is left out, each Jacobian takes N calls of F
% (fewer with JPattern, one with Vectorized) at x + d_j e_j, with the
% increment d_j = sqrt(eps) max(|x_j|, Eps P s_j) from the component's own
% size, so that a component of 1e-13 is not moved by 1e-8; and one call
% more at x minus all the increments: where a row of f does not match the
% forward differences there (f jumps, as -floor(x) does), backward
% differences are formed too and each column takes the smaller. df/dt takes
% one call of F at t + sqrt(eps max(1e-5, |t|)). f at the step's start is
% the one already known. stats counts these calls apart (fd_evaluations).
%
% Failure. When the command cannot go on, ivpSolve warns (id
% ivp:solve:failed) with what happened, the time reached and what to try,
% and returns what it computed up to there; stats.failed is true. To have
% an error instead: warning('error', 'ivp:solve:failed'). Any other error
% (one of a user function's own, or its result of the wrong size or kind,
% id ivp:solve:result) ends ivpSolve with a message that names the function;
% ivpSolve's own messages (id ivp:solve:input) name the argument:
%   ivpSolve: the command comes first: ivpSolve('ivpRK', f, tspan, x0) ...
%   ivpSolve: option 'RelTo' (argument 5) is not known; did you mean RelTol?
%   ivpSolve: Eps (argument 6) must be a positive finite number.
% ivpSolve may be called from inside a user function; an error or Ctrl-C
% inside one leaves nothing behind.
%
% Cost: one compiled driver calls the user functions directly (in Octave
% through its own interface, handles and names alike) and does the outputs,
% events and differences between the steps: on the cheapest right-hand
% sides ivpSolve with anonymous functions takes no longer than the bare
% command with names over the same steps; an anonymous function that only
% calls a file function pays for that call (the benchmarks in ivp's
% sources measure both).
% With ivpRK and Eps a grid of 10,000 output times costs no evaluation more
% than [t0 tf]; under ode45's test ivpRK pays for the check of its cubic,
% one call of f a step and the command where that fails (1.7 times the
% calls on Lorenz over [0 20] at the defaults), and the other commands for
% checking the cubic between steps and for pieces where it does not serve.
%
% Example (Van der Pol with mu = 1000, stiff; J and df/dt by differences):
%   mu = 1000;
%   f = @(t, x) [x(2); mu * (1 - x(1)^2) * x(2) - x(1)];
%   [t, X, ~, ~, ~, stats] = ivpSolve('ivpStiff', f, [0 3000], [2; 0]);
%   fprintf('x1(3000) = %.6f after %d steps, %d + %d calls of f\n', X(end, 1), ...
%           stats.steps, stats.evaluations.F, stats.fd_evaluations);
%
% See also ivpEval, ivp, @COMMANDS@, odeset.

  wall = tic;
  if nargin >= 3 && is_auto_call (command, fun)
    % ode45's own call: the function first, the method chosen (the command 'auto').
    if nargin >= 4
      varargin = [{x0}, varargin];
    end
    x0 = tspan;
    tspan = fun;
    fun = command;
    command = 'auto';
    shift = 1;    % the arguments' numbers in messages: one less than after a command
  else
    shift = 0;
  end
  if nargin < 4 && shift == 0
    if nargin >= 3 && ~is_command (command) && isnumeric (fun)
      ode45_order (command);
    end
    error ('ivp:solve:input', ['ivpSolve: needs the command, the function(s), tspan and x0: ' ...
                               'ivpSolve(''ivpRK'', f, tspan, x0) (help ivpSolve).']);
  end
  spec = command_spec (command, fun);
  spec.shift = shift;
  [tout, x0, complex_states] = check_times_and_state (tspan, x0, shift);
  if iscell (fun) && any (cellfun (@(u) isnumeric (u) && ~isreal (u), fun))
    complex_states = true;   % a complex B or constant J: the states are complex
  end
  for k = 1:numel (varargin)
    if isnumeric (varargin{k}) && ~isreal (varargin{k}) && k > 1 && ischar (varargin{k - 1}) && ...
       strcmpi (varargin{k - 1}, 'Jacobian')
      complex_states = true;   % the same given as the option Jacobian
    end
  end
  try
    varargout = solve_run (spec, fun, tspan, tout, x0, complex_states, varargin, nargout, wall);
  catch err
    % A real x0 and a function that returns complex values at the start: the
    % states are complex, as ode45 takes them.
    if complex_states || ~strcmp (err.identifier, 'ivp:solve:result') || ...
       isempty (regexp (err.message, 'must return real values; at t = \S+ it returned complex ones', 'once'))
      rethrow (err);
    end
    varargout = solve_run (spec, fun, tspan, tout, complex (x0), true, varargin, nargout, wall);
  end
end

function out = solve_run (spec, fun, tspan, tout, x0, complex_states, args, nargout_solve, wall)
  % The run of ivpSolve once its command, times and state are known.
  n = numel (x0);
  if spec.shift
    [opts, given] = parse_options (args, n, spec, struct ('caller', 'ivpSolve', 'id', 'ivp:solve:input', ...
                                                          'first', 5 - spec.shift));
  else
    [opts, given] = parse_options (args, n, spec);
  end
  [functions, labels, B] = check_functions (spec, fun, n, opts, complex_states);
  if spec.method
    opts = method_tolerances (opts, given, spec);
  end
  events_label = label_of ('Events', opts.Events);   % the user's, also when wrapped below
  output_label = label_of ('OutputFcn', opts.OutputFcn);
  if complex_states
    % The real system of twice the size: z = [real(x); imag(x)].
    [functions, B, x0, opts] = as_real_system (spec, functions, B, x0, opts);
    n = numel (x0);
  end
  [opts, mass, mass_function, mass_t0, mass_shape] = mass_options (spec, opts, given, n, tout(1), x0, ...
                                                                   complex_states);
  [functions, pattern, solver, from_jpattern] = jacobian_structure (spec, functions, opts, n, tout(1), x0);
  pattern = mass_pattern (pattern, mass_shape, solver);

  % The pairs hold each component to their own test.
  fixed_scale = spec.method;
  [opts, s, fd_floor, floor] = resolve_defaults (opts, given, spec, tout, x0, nargout_solve, fixed_scale);
  check_reach (opts, tout);
  if ~isempty (opts.Mass)
    % An algebraic equation sums components of every size (y1 + y2 + y3 =
    % 1): an increment below a component's tolerance is lost in it.
    fd_floor = max (fd_floor, opts.P);
  end

  request = struct ('mode', 'run', 'command', spec.name, 'functions', {functions}, 'labels', {labels}, ...
                    'B', B, 't0', tout(1), 'tf', tout(end), 'tout', [], 'refine', opts.Refine, ...
                    'x0', x0, 'scale', s, 'eps', opts.Eps, 'p', opts.P, 'h', opts.H, 'hmin', opts.Hmin, ...
                    'hmax', opts.Hmax, 'max_steps', opts.MaxSteps, 'vectorized', opts.Vectorized, ...
                    'pattern', pattern, 'linear_solver', solver, 'from_jpattern', from_jpattern, ...
                    'fd_floor', fd_floor, 'scale_floor', floor, 'complex_pairs', complex_states, ...
                    'events', {opts.Events}, 'events_label', events_label, 'events_t0', {{}}, ...
                    'output', {opts.OutputFcn}, 'output_label', output_label, ...
                    'output_sel', opts.OutputSel, 'nonnegative', opts.NonNegative, ...
                    'progress', opts.Progress, 'keep_mesh', nargout_solve == 1, ...
                    'mass', mass, 'mass_function', mass_function);
  if numel (tout) > 2
    request.tout = tout;
  end

  check_evaluations = 0;
  if ~isempty (mass_t0)
    [x0, check_evaluations] = consistent_values (request, opts, mass_t0);
    request.x0 = x0;
  end
  % Off the dense path the check also looks for a nonzero the pattern misses.
  if opts.CheckJacobian && spec.has_jacobian && (~isempty (functions{spec.jacobian}) || ~strcmp (solver, 'dense'))
    request.mode = 'check';
    checked = ivpDriver ('check', request);
    raise_refusal (checked);
    check_evaluations = checked.fd_evaluations;
    if ~isempty (checked.warning)
      warning ('ivp:solve:jacobian', '%s', checked.warning);
    end
    request.mode = 'run';
  end

  if ~isempty (opts.Events)
    request.events_t0 = check_events (opts.Events, events_label, tout(1), x0);
  end
  if ~isempty (opts.OutputFcn) && declared_outputs (opts.OutputFcn) == 0
    request.output = @(t, x, flag) go_on (opts.OutputFcn, t, x, flag);   % no output: go on
  end
  if ~isempty (opts.OutputFcn)
    % 'done' whatever ends the run: its end, an error, Ctrl-C.
    call_output (opts.OutputFcn, tspan, x0, opts.OutputSel, 'init');
    output_done = onCleanup (@() call_output (opts.OutputFcn, [], [], [], 'done'));
  end
  r = ivpDriver ('run', request);
  clear output_done;    % 'done' now, before the results are raised
  raise_refusal (r);

  named = spec;
  if spec.auto
    named.name = sprintf ('the automatic call (%s in use)', r.method);
  end
  failure = failure_text (named, r, opts, tout);
  if spec.auto
    failure = strrep (failure, ' a stiff problem (try ivpStiff) or', '');   % it had the stiff method at hand
  end
  if ~isempty (failure)
    warning ('ivp:solve:failed', '%s', failure);
  end
  stats = collect_stats (spec, r, failure, check_evaluations, toc (wall));
  if spec.auto
    stats = auto_stats (stats, r);
  end
  if ~strcmp (solver, 'dense')
    stats.linear_solver = solver;
    stats.factorisations = r.factorisations;
  end
  if opts.Stats
    print_stats (spec, stats);
  end

  if complex_states
    r.x = joined (r.x);
    r.xe = joined (r.xe);
    r.mesh_x = joined (r.mesh_x);
  end
  out = {};
  if nargout_solve == 1
    request.mode = 'run';
    sol = struct ('solver', spec.name, 'x', r.mesh_t, 'y', r.mesh_x, 'xe', r.te, 'ye', r.xe, 'ie', r.ie, ...
                  'stats', stats, 'idata', struct ('yp', r.mesh_f, 'hermite', r.mesh_ok ~= 0, 'request', request));
    if complex_states
      sol.idata.complex_states = true;   % ivpEval works on [real(y); imag(y)]
    end
    if spec.auto
      sol.idata.auto = struct ('pair', r.auto_start.pair, 'methods', r.mesh_methods, 'steps', r.mesh_steps);
    elseif spec.method
      sol.idata.steps = r.mesh_steps;    % each step's extension, for ivpEval
    end
    out = {sol};
  elseif nargout_solve > 1
    out = {r.t(:), r.x.', r.te(:), r.xe.', r.ie(:), stats};
    out = out(1:nargout_solve);
  end
end

% ---------------------------------------------------------------------------
% Mass matrices: M x' = f.

function [opts, mass, mass_function, mass_t0, mass_shape] = mass_options (spec, opts, given, n, t0, x0, ...
                                                                             complex_states)
  % ode15s's Mass, checked against the problem: a constant matrix (full or
  % sparse) for the engine's mass entries, or M(t) (full or sparse, on a
  % dense, banded or sparse W as a constant M); mass_t0 is M at t0 for the
  % check of consistent initial values ([] without M, or with MassSingular
  % 'no'); mass_shape is M, or M(t0), whose nonzeros a banded or sparse W
  % holds.
  mass = [];
  mass_function = [];
  mass_t0 = [];
  mass_shape = [];
  if ~isstruct (given)
    given = struct ();
  end
  if isempty (opts.Mass)
    return;
  end
  if complex_states
    error ('ivp:solve:input', 'ivpSolve: Mass is not supported with complex states; write the real system.');
  end
  if isnumeric (opts.Mass)
    mass = opts.Mass;
    if ~issparse (mass)
      mass = full (mass);
    end
    mass_t0 = mass;
  else
    if strcmp (spec.forms{1}, 'x')
      error ('ivp:solve:input', ['ivpSolve: Mass M(t) makes x'' = f(x) depend on t: %s takes a constant ' ...
                                 'mass matrix; use ivpStiff for M(t).'], spec.name);
    end
    m = opts.Mass;
    if ischar (m)
      m = str2func (m);
    end
    declared = declared_inputs (m, 'Mass');
    if declared ~= 1
      % M(t, x) with MStateDependence 'none': it does not depend on x.
      if ~isfield (given, 'MStateDependence')
        error ('ivp:solve:input', ['ivpSolve: Mass (%s) takes (t, x): a mass matrix that depends on the state, ' ...
                                   'M(t, x), is not supported (MStateDependence ''weak'' or ''strong''); if it ' ...
                                   'does not depend on x, give MStateDependence ''none'' (it is then called ' ...
                                   'with x0) or make it M(t).'], text_of (opts.Mass));
      end
      m = @(t) feval (m, t, x0);
    end
    mass_function = m;
    mass_t0 = feval (m, t0);
    if ~(isnumeric (mass_t0) || islogical (mass_t0)) || ~isreal (mass_t0) || ~isequal (size (mass_t0), [n, n]) ...
       || ~all (isfinite (nonzeros (mass_t0)))
      error ('ivp:solve:result', 'ivpSolve: Mass must return a real finite %d-by-%d matrix; at t = %g it did not.', ...
             n, n, t0);
    end
    mass_t0 = double (mass_t0);
  end
  if isempty (mass)
    mass_shape = mass_t0;
  else
    mass_shape = mass;
  end
  if strcmp (opts.MassSingular, 'no')
    mass_t0 = [];
  end
end

function pattern = mass_pattern (pattern, mass, solver)
  % A banded or sparse W holds M's nonzeros as well as J's.
  if ~isempty (mass) && ~strcmp (solver, 'dense')
    pattern = double (sparse ((pattern ~= 0) | (mass ~= 0)));
  end
end

function [x0, evaluations] = consistent_values (request, opts, mass_t0)
  % A singular M whose zero rows and zero columns are the same components
  % (the algebraic ones): x0's algebraic components made to satisfy their
  % equations at t0, the differential ones held (Newton, in the driver);
  % changed with a warning, refused where Newton cannot. Other singular M
  % are taken as given.
  x0 = request.x0;
  evaluations = 0;
  if all (any (mass_t0, 2)) && all (any (mass_t0, 1))
    return;    % no zero row or column: nothing to check
  end
  request.mode = 'consistent';
  request.mass = mass_t0;
  request.mass_function = [];
  r = ivpDriver ('consistent', request);
  raise_refusal (r);
  evaluations = r.evaluations;
  list = sprintf ('%d, ', r.components);
  list = list(1:end-2);
  switch r.status
    case 'reached'
      changed = x0 ~= r.x;
      x0 = r.x;
      shown = find (changed & abs (r.x - request.x0) > request.eps * request.scale(:) .* ones (size (x0)));
      if ~isempty (shown)
        text = sprintf ('x0(%d) from %g to %g, ', [shown(:)'; request.x0(shown)'; r.x(shown)']);
        warning ('ivp:solve:consistent', ['ivpSolve: x0 did not satisfy the algebraic equations of M x'' = f ' ...
                                          '(the zero rows of M) at t0 = %g; the algebraic components were ' ...
                                          'made consistent, the differential ones held: %s.'], ...
                 request.t0, text(1:end-2));
      end
    case 'unstructured'
      return;
    case 'singular'
      error ('ivp:solve:inconsistent', ['ivpSolve: the algebraic equations of M x'' = f (the zero rows of ' ...
                                        'M) do not determine the algebraic components x0(%s) at t0 = %g (their ' ...
                                        'Jacobian is singular: a problem of higher index?); give consistent ' ...
                                        'initial values.'], list, request.t0);
    otherwise
      error ('ivp:solve:inconsistent', ['ivpSolve: x0 does not satisfy the algebraic equations of M x'' = f ' ...
                                        '(the zero rows of M) at t0 = %g, and Newton''s method on the algebraic ' ...
                                        'components, the differential ones held, did not meet equations %s; ' ...
                                        'give consistent initial values.'], request.t0, list);
  end
end

% ---------------------------------------------------------------------------
% Defaults.

function opts = method_tolerances (opts, given, spec)
  % A method's defaults besides those of every run (resolve_defaults): with
  % no RelTol (nor Eps) given, Refine 1 unless given, as the default
  % tolerance makes the steps short enough to draw (bench/solve's
  % defaults_density.m: the automatic call's rows 0.4 to 2.2 times ode45's,
  % ode15s's on stiff problems); the first step guessed from f.
  if ~isstruct (given)
    given = struct ();
  end
  if isempty (opts.Eps) && isempty (opts.Refine) && ~isfield (given, 'P') && ~isfield (given, 'Scale')
    opts.Refine = 1;
  end
  if isempty (opts.H)
    opts.H = NaN;    % the driver's guess from f at x0, as ode45's
  end
end

function [opts, s, fd_floor, floor] = resolve_defaults (opts, given, spec, tout, x0, nargout_solve, fixed_scale)
  % The options left to their defaults, each set here: those that depend on
  % the problem (the state, the span, the command, Events, the outputs asked
  % for), with the scale s of each component and the floor of the difference
  % increments (scaled), which the driver takes as they are; and, for ode45's
  % test, the floor of each component's scale (AbsTol / RelTol).
  n = numel (x0);
  own = isfield (given, 'Eps') || isfield (given, 'P') || isfield (given, 'Scale');
  if isempty (opts.Eps)
    if own
      opts.Eps = 1e-8;
    else
      opts.Eps = spec.solve_reltol;   % the command's row (commands.h)
    end
  elseif opts.Eps < 100 * eps
    warning ('ivp:solve:epsFloor', ...
             'ivpSolve: Eps = %g is below what double precision can meet; raised to %g.', opts.Eps, 100 * eps);
    opts.Eps = 100 * eps;
  end
  floor = [];
  if own
    % The commands' own measure, on x ./ Scale.
    s = opts.Scale(:) .* ones (n, 1);
    y0 = x0 ./ s;
    if isempty (opts.P)
      opts.P = min (1, max (abs (y0)));
      if opts.P == 0
        opts.P = 1;
      end
    end
  else
    % ode45's test, |e_i| <= max(RelTol |x_i|, AbsTol_i): before each step
    % the driver scales component i by max(|x_i|, AbsTol_i / RelTol).
    s = ones (n, 1);
    opts.P = 1;
    if isempty (opts.AbsTol)
      % AbsTol = RelTol max|x0| / 100: a component is measured relatively
      % down to a hundredth of the size of x0 (its largest component; of 1
      % when x0 is 0), absolutely below it, near a zero it passes and where
      % it is small beside the others: a decay to e^-5 of x0 stays within
      % 1e-3, and a stiff component decaying to 0 is not held relatively far
      % below its size (at a thousandth, a Rosenbrock step's estimate let
      % one through 3e-2 off; bench/solve/defaults_density.m).
      floor = max (abs (x0)) / 100 * ones (n, 1);
      if ~any (floor > 0)
        floor = ones (n, 1) / 100;
      end
    else
      floor = opts.AbsTol(:) .* ones (n, 1) / opts.Eps;
    end
    y0 = 1;
    if fixed_scale
      % The floor as the scale of the whole run (AbsTol / RelTol, P = 1).
      s = floor;
      floor = [];
    end
  end
  span = tout(end) - tout(1);
  if isempty (opts.Hmax)
    % With events, ode45's MaxStep: a step over the whole span could hide a
    % pair of crossings.
    opts.Hmax = abs (span) / (1 + 9 * ~isempty (opts.Events));
  end
  if isempty (opts.H)
    opts.H = min (abs (span), opts.Hmax);
  end
  if isempty (opts.Refine)
    opts.Refine = spec.default_refine;
  end
  % The floor of the difference increments: the size below which a
  % component's error is measured absolutely.
  fd_floor = opts.Eps * opts.P;
  if fd_floor == 0
    fd_floor = opts.Eps * max (abs (y0));
  end
  if nargout_solve == 0 && isempty (opts.OutputFcn)
    opts.OutputFcn = @odeplot;
  end
end

% ---------------------------------------------------------------------------
% Complex states: x = u + i v integrated as z = [u; v], f as [real(f);
% imag(f)], a complex-analytic f's Jacobian J as [real(J) -imag(J); imag(J)
% real(J)] (so is ivpExpoA's A and ivpExpoU's B); the events and output
% functions given x as complex.

function [functions, B, z0, opts] = as_real_system (spec, functions, B, x0, opts)
  n = numel (x0);
  if ~isempty (opts.NonNegative)
    error ('ivp:solve:input', ['ivpSolve: NonNegative has no meaning for complex states (x0 is complex%s): ' ...
                               'give the real and imaginary parts as a real system to bound them.'], ...
           complex_cause (spec, B));
  end
  z0 = [real(x0); imag(x0)];
  if ~isempty (B)
    B = real_form (B);
  end
  for j = 1:numel (functions)
    u = functions{j};
    if isempty (u)
      continue;
    end
    matrix = j == spec.jacobian || (strcmp (spec.name, 'ivpExpoA') && j == 1);
    if isnumeric (u)
      functions{j} = real_form (u);
    elseif matrix
      switch spec.forms{j}
        case 'tx'
          functions{j} = @(t, z) real_form (feval (u, t, z(1:n, :) + 1i * z(n+1:end, :)));
        case 'x'
          functions{j} = @(z) real_form (feval (u, z(1:n, :) + 1i * z(n+1:end, :)));
        otherwise
          functions{j} = @(t) real_form (feval (u, t));
      end
    else
      switch spec.forms{j}
        case 'tx'
          functions{j} = @(t, z) split (feval (u, t, z(1:n, :) + 1i * z(n+1:end, :)));
        case 'x'
          functions{j} = @(z) split (feval (u, z(1:n, :) + 1i * z(n+1:end, :)));
        otherwise
          functions{j} = @(t) split (feval (u, t));
      end
    end
  end
  if ~isempty (opts.Jacobian) && isnumeric (opts.Jacobian)
    opts.Jacobian = real_form (opts.Jacobian);
  end
  % Each part of a component measured as the component is.
  if numel (opts.Scale) > 1
    opts.Scale = [opts.Scale(:); opts.Scale(:)];
  end
  if numel (opts.AbsTol) > 1
    opts.AbsTol = [opts.AbsTol(:); opts.AbsTol(:)];
  end
  if ~isempty (opts.JPattern)
    opts.JPattern = [opts.JPattern, opts.JPattern; opts.JPattern, opts.JPattern];
  end
  if ~isempty (opts.Events)
    events = opts.Events;
    opts.Events = @(t, z) complex_events (events, t, z(1:n) + 1i * z(n+1:end));
  end
  if ~isempty (opts.OutputFcn)
    selected = opts.OutputSel;
    if isempty (selected)
      selected = (1:n)';
    end
    output = opts.OutputFcn;
    m = numel (selected);
    opts.OutputFcn = @(t, z, flag) complex_output (output, t, z, m, flag);
    opts.OutputSel = [selected(:); selected(:) + n];
  end
end

function text = complex_cause (spec, B)
  text = '';
  if spec.leading_matrix && ~isreal (B)
    text = ', or B is';
  end
end

function v = split (f)
  v = [real(f); imag(f)];
end

function M = real_form (A)
  M = [real(A), -imag(A); imag(A), real(A)];
end

function x = joined (z)
  % The complex states of the real ones, a column each.
  n = size (z, 1) / 2;
  x = z(1:n, :) + 1i * z(n+1:end, :);
end

function [value, isterminal, direction] = complex_events (events, t, x)
  [value, isterminal, direction] = feval (events, t, x);
end

function stop = complex_output (fcn, t, z, m, flag)
  if ~isempty (z)
    z = z(1:m, :) + 1i * z(m+1:end, :);
  end
  stop = false;
  if declared_outputs (fcn) == 0
    feval (fcn, t, z, flag);
  else
    stop = feval (fcn, t, z, flag);
  end
end

function check_reach (opts, tout)
  % A cap on the step that cannot reach tf within MaxSteps is refused
  % before the run, instead of failing after MaxSteps steps.
  span = abs (tout(end) - tout(1));
  if isfinite (opts.MaxSteps) && isfinite (opts.Hmax) && span / opts.Hmax > opts.MaxSteps
    error ('ivp:solve:input', ['ivpSolve: Hmax (MaxStep) = %g cannot reach tf: the span of %g takes at ' ...
                               'least %.3g steps of it, more than MaxSteps = %d. Give a larger Hmax or ' ...
                               'MaxSteps.'], opts.Hmax, span, span / opts.Hmax, opts.MaxSteps);
  end
end

% ---------------------------------------------------------------------------
% The six commands, as the driver hands over their tables (commands.h): their user
% functions, in order, with the arguments each receives (tx: (t, x), x: (x),
% t: (t)) and whether it may be left out.

function list = command_list ()
  % The commands, then the methods that are not commands (methods.h).
  persistent commands
  if isempty (commands)
    commands = [ivpDriver('commands'), ivpDriver('methods')];
  end
  list = commands;
end

function yes = is_command (command)
  list = command_list ();
  names = {list.name};
  if isa (command, 'function_handle')
    command = regexprep (func2str (command), '^@', '');
  end
  yes = ischar (command) && any (strcmp (command, names));
end

function ode45_order (command)
  % ode45's order with what is no function: a name that finds none, or a cell.
  list = command_list ();
  if ischar (command) && size (command, 1) == 1 && ~isempty (command)
    error ('ivp:solve:input', ['ivpSolve: f (argument 1) is ''%s'', which names no function that can be ' ...
                               'found, nor a command (did you mean %s?).'], command, ...
           parse_options ('nearest', command, {list.name}));
  end
  error ('ivp:solve:input', ['ivpSolve: f (argument 1) must be a function handle or a function name, as for ' ...
                             'ode45: ivpSolve (f, tspan, x0) chooses the method; a cell of functions goes ' ...
                             'after a command, as in ivpSolve (''ivpStiff'', {f, J}, tspan, x0) (help ivpSolve).']);
end

function yes = is_auto_call (command, fun)
  % A function handle, or the name of a function that is not a command,
  % followed by tspan (numeric): ode45's order.
  yes = isnumeric (fun) && ~is_command (command) && ...
        (isa (command, 'function_handle') || (ischar (command) && size (command, 1) == 1 && ...
                                               any (exist (command) == [2, 3, 5, 6])));
end

function spec = auto_spec (list)
  % The automatic call: F (and J, dfdt) as ivpStiff takes them, the pairs'
  % default RelTol and, unless Refine is given, each method's own (0 to the
  % driver: 4 on the pair's steps, 1 on the stiff method's).
  spec = list(strcmp ({list.name}, 'ivpStiff'));
  spec.name = 'auto';
  spec.method = true;
  spec.solve_reltol = list(strcmp ({list.name}, 'Tsit5')).solve_reltol;
  spec.default_refine = 0;
  spec.failure_advice = '';
  spec.stiff_hint = '';
  spec.layout = '{F, FJ, FT} (FJ and FT may be left out or [])';
end

function spec = command_spec (command, fun)
  list = command_list ();
  if ischar (command) && strcmp (command, 'auto')
    spec = auto_spec (list);
    spec.has_jacobian = true;
    spec.auto = true;
    return;
  end
  if ~is_command (command)
    if (isa (command, 'function_handle') || iscell (command) || ischar (command)) && isnumeric (fun)
      ode45_order (command);
    end
    names = sprintf ('%s, ', list.name);
    if ischar (command) && size (command, 1) == 1 && ~isempty (command)
      error ('ivp:solve:input', ['ivpSolve: command (argument 1) ''%s'' is not one of %sas a name or a ' ...
                                 'handle; did you mean %s?'], command, names, ...
             parse_options ('nearest', command, {list.name}));
    end
    error ('ivp:solve:input', 'ivpSolve: command (argument 1) must be one of %sas a name or a handle.', names);
  end
  if isa (command, 'function_handle')
    command = regexprep (func2str (command), '^@', '');
  end
  spec = list(strcmp ({list.name}, command));
  spec.has_jacobian = spec.jacobian > 0;
  spec.auto = false;
end

function [tout, x0, complex_states] = check_times_and_state (tspan, x0, shift)
  if ~isnumeric (tspan) || ~isreal (tspan) || ~isvector (tspan) || numel (tspan) < 2 || ~all (isfinite (tspan))
    error ('ivp:solve:input', 'ivpSolve: tspan (argument %d) must be a real vector of two or more finite times.', ...
           3 - shift);
  end
  tout = double (full (tspan(:)));
  steps = diff (tout);
  if ~(all (steps > 0) || all (steps < 0))
    error ('ivp:solve:input', 'ivpSolve: tspan (argument %d) must be strictly increasing or strictly decreasing.', ...
           3 - shift);
  end
  if ~isfinite (tout(end) - tout(1))
    error ('ivp:solve:input', ['ivpSolve: tspan (argument %d) from %g to %g spans more than the largest ' ...
                               'number (its length is not finite); give a shorter span.'], 3 - shift, tout(1), tout(end));
  end
  if isnumeric (x0) && isempty (x0)
    error ('ivp:solve:input', ['ivpSolve: x0 (argument %d) is empty: it must be the state at tspan(1), ' ...
                               'a vector of one value or more.'], 4 - shift);
  end
  if ~isnumeric (x0) || ~isvector (x0) || isempty (x0)
    error ('ivp:solve:input', 'ivpSolve: x0 (argument %d) must be a real or complex vector.', 4 - shift);
  end
  complex_states = ~isreal (x0);
  x0 = full (double (x0(:)));
  bad = find (~isfinite (x0), 1);
  if ~isempty (bad)
    error ('ivp:solve:input', 'ivpSolve: x0 (argument %d) must be finite; x0(%d) is %g.', 4 - shift, bad, ...
           x0(bad));
  end
end

% ---------------------------------------------------------------------------
% User functions.

function [functions, labels, B] = check_functions (spec, fun, n, opts, complex_states)
  % A complex B (ivpExpoU) makes the states complex; a constant J may be
  % complex when they are.
  B = [];
  count = numel (spec.labels);
  if ~iscell (fun) && spec.f_alone
    fun = {fun};    % F alone: for the Jacobian commands, the rest by finite differences
    alone = true;
  else
    alone = false;
  end
  if ~iscell (fun)
    error ('ivp:solve:input', 'ivpSolve: fun (argument 2) must be a cell array %s for %s.', spec.layout, spec.name);
  end
  if spec.leading_matrix
    if numel (fun) ~= 2
      error ('ivp:solve:input', 'ivpSolve: fun (argument 2) must be a cell array %s for %s.', spec.layout, spec.name);
    end
    B = fun{1};
    if ~isnumeric (B) || ndims (B) ~= 2 || size (B, 1) ~= n || size (B, 2) ~= n || ~all (isfinite (B(:)))
      error ('ivp:solve:input', ['ivpSolve: B (fun{1}) must be a real finite %d-by-%d matrix, as many rows ' ...
                                 'as x0 has values (or a complex one, for complex states).'], n, n);
    end
    B = full (double (B));
    fun = fun(2);
  end
  if numel (fun) < 1 || numel (fun) > count || (numel (fun) < count && ~all (spec.optional(numel (fun)+1:end)))
    error ('ivp:solve:input', 'ivpSolve: fun (argument 2) must be a cell array %s for %s.', spec.layout, spec.name);
  end
  functions = cell (1, count);
  labels = cell (1, count);
  arity = struct ('tx', 2, 'x', 1, 't', 1);
  for j = 1:numel (fun)
    u = fun{j};
    if alone
      where = 'fun';
      if spec.auto
        where = 'f';    % ode45's name for it, first in the automatic call
      end
    else
      where = sprintf ('fun{%d}', j + spec.leading_matrix);
    end
    if isempty (u) && ~ischar (u) && spec.optional(j)
      continue;
    end
    if ischar (u) && ~isempty (u) && size (u, 1) == 1
      check_name (u, sprintf ('%s (%s, argument 2)', where, spec.labels{j}));
    elseif isa (u, 'function_handle')
      wanted = arity.(spec.forms{j});
      declared = declared_inputs (u, sprintf ('%s (%s)', where, spec.labels{j}));
      if declared >= 0 && declared ~= wanted
        error ('ivp:solve:input', 'ivpSolve: %s (%s) takes %d inputs, but %s calls %s with %s.', ...
               where, spec.labels{j}, declared, caller_of (spec), spec.labels{j}, form_text (spec.forms{j}));
      end
    elseif j == spec.jacobian && isnumeric (u) && (isreal (u) || complex_states) && isequal (size (u), [n, n])
      u = double (u);       % a constant Jacobian (made full where W is dense)
    else
      error ('ivp:solve:input', 'ivpSolve: %s (%s) must be a function handle or a function name.', ...
             where, spec.labels{j});
    end
    functions{j} = u;
    labels{j} = sprintf ('%s (%s, %s)', where, spec.labels{j}, text_of (fun{j}));
  end
  if ~isempty (opts.Jacobian)
    if ~isempty (functions{spec.jacobian})
      error ('ivp:solve:input', 'ivpSolve: the Jacobian is given twice, in fun and as the option Jacobian.');
    end
    u = opts.Jacobian;
    if isnumeric (u)
      u = double (u);
    end
    functions{spec.jacobian} = u;
    labels{spec.jacobian} = sprintf ('given by the option Jacobian (FJ, %s)', text_of (opts.Jacobian));
  end
end

function name = caller_of (spec)
  name = spec.name;
  if spec.auto
    name = 'ivpSolve';
  end
end

function declared = declared_inputs (u, what)
  % The inputs a handle declares (negative: any number); a handle to a
  % function that cannot be found is refused.
  try
    declared = nargin (u);
  catch
    name = regexprep (func2str (u), '^@', '');
    info = functions (u);
    if ~strcmp (info.type, 'simple') || exist (name) < 2
      error ('ivp:solve:input', 'ivpSolve: %s is %s, which names no function that can be found.', what, text_of (u));
    end
    declared = -1;    % a built-in function
  end
end

function check_name (name, what)
  found = exist (name);
  if found < 2 || found == 7
    error ('ivp:solve:input', 'ivpSolve: %s is ''%s'', which names no function that can be found.', what, name);
  end
end

function text = text_of (u)
  if ischar (u)
    text = ['''' u ''''];
  elseif isa (u, 'function_handle')
    text = func2str (u);
    if ~strncmp (text, '@', 1)
      text = ['@' text];
    end
  else
    text = sprintf ('a %d-by-%d matrix', size (u, 1), size (u, 2));
  end
  if numel (text) > 100
    text = [text(1:97) '...'];
  end
end

function text = label_of (what, u)
  if isempty (u)
    text = '';
  else
    text = sprintf ('%s (%s)', what, text_of (u));
  end
end

function s = form_text (form)
  switch form
    case 'tx'
      s = '(t, x)';
    case 'x'
      s = 'the state x alone';
    otherwise
      s = 't alone';
  end
end

% ---------------------------------------------------------------------------
% Running and its results.

function call_output (fcn, t, x, selected, flag)
  if ~isempty (selected)
    x = x(selected);
  end
  feval (fcn, t, x, flag);
end

function count = declared_outputs (fcn)
  % The outputs a function declares (-1: any number, or not known).
  try
    count = nargout (fcn);
  catch
    count = -1;
  end
end

function stop = go_on (fcn, t, x, flag)
  % An output function with no output: called, and the run goes on.
  feval (fcn, t, x, flag);
  stop = false;
end

function at_t0 = check_events (events, label, t0, x0)
  % The events function must give three outputs; a function that cannot is
  % named, with what it raised. The driver takes them as the values at t0
  % (and checks them), so that the function is called there once.
  try
    [value, isterminal, direction] = feval (events, t0, x0);
    at_t0 = {value, isterminal, direction};
  catch err
    error ('ivp:solve:input', ['ivpSolve: %s must return [value, isterminal, direction] when called as ' ...
                               'events(t, x); at t0 it raised: %s'], label, err.message);
  end
end

function raise_refusal (r)
  if strcmp (r.status, 'refused')
    error (r.identifier, '%s', r.message);
  end
end

function text = failure_text (spec, r, opts, tout)
  % What happened, where, and what to try: one piece of advice a cause.
  text = '';
  reached = sprintf ('t and X end at t = %.15g, the last point reached', r.t_reached);
  if isnan (opts.H)
    opts.H = r.h_reached;    % a method's own first step (none accepted: its guess)
  end
  switch r.status
    case 'failed'
      if r.steps == 0
        % Every step from H down to the floor was tried: the floor, or f.
        if isnan (opts.Hmin)
          least = eps ^ 2 * min (abs (tout(end) - tout(1)), 1);
          floor = max (max (eps (abs (tout(1))), least), realmin);
          how_short = sprintf (['its floor, %.3g (the default Hmin: one unit of the rounding of t, at ' ...
                                'least %.3g)'], floor, least);
          remedy = 'a larger Eps, an Hmin below that floor';
        else
          how_short = sprintf ('Hmin = %g', opts.Hmin);
          remedy = 'a smaller Hmin, a larger Eps';
        end
        text = sprintf (['ivpSolve: %s failed on its first step, from t = %g: no step from H = %g down to %s ' ...
                         'passed the error test. To try: %s, or check f near x0 for NaN, Inf or a ' ...
                         'singularity.'], spec.name, tout(1), opts.H, how_short, remedy);
      else
        if isnan (opts.Hmin)
          how_short = 'down to the rounding of t';
          remedy = 'a larger Eps';
        else
          how_short = sprintf ('of Hmin = %g or more', opts.Hmin);
          remedy = 'a smaller Hmin or a larger Eps';
        end
        text = sprintf (['ivpSolve: %s failed at t = %.15g after %d steps: no step %s passed the error test ' ...
                         '(the last accepted step was %.3g long). The solution may be singular there (growing ' ...
                         'without bound), or f not finite or not smooth near that state. %s. To try: %s, ' ...
                         'or check f near that state%s.'], spec.name, r.t_reached, r.steps, how_short, r.h_reached, ...
                        reached, remedy, command_advice (spec, opts));
      end
    case 't0_unchanged'
      text = sprintf (['ivpSolve: %s made no progress at t = %.15g: its steps fell below the rounding of t. %s. ' ...
                       'To try: a larger Hmin or a larger Eps.'], spec.name, r.t_reached, reached);
    case 't0_unchanged_at_hmax'
      text = sprintf (['ivpSolve: %s made no progress at t = %.15g: Hmax (MaxStep) = %g is below the rounding ' ...
                       'of t. %s. To try: a larger Hmax.'], spec.name, r.t_reached, opts.Hmax, reached);
    case 'x_unchanged'
      text = sprintf (['ivpSolve: %s made no progress at t = %.15g: its steps no longer change the state, ' ...
                       'which Eps = %g asks more of than it can resolve. %s. To try: a larger Eps.'], ...
                      spec.name, r.t_reached, opts.Eps, reached);
    case 'max_steps'
      text = sprintf (['ivpSolve: %s took %d steps (MaxSteps) and reached t = %.15g of [%g, %g]; the last step ' ...
                       'was %.3g long. %s. Steps that short for that long suggest a stiff problem (try ' ...
                       'ivpStiff) or an f that switches back and forth (x'' = -sign(x) chatters: stop at the ' ...
                       'switch with Events, or smooth f). If so many steps are expected, raise MaxSteps.'], ...
                      spec.name, r.steps, r.t_reached, tout(1), tout(end), r.h_reached, reached);
  end
end

function advice = command_advice (spec, opts)
  % The command's advice; a Jacobian's only where it was checked.
  advice = spec.failure_advice;
  if spec.has_jacobian && ~opts.CheckJacobian
    advice = '';
  end
end

function stats = collect_stats (spec, r, failure, check_evaluations, seconds)
  stats.command = spec.name;
  stats.steps = r.steps;
  evaluations = struct ();
  for j = 1:numel (spec.labels)
    evaluations.(spec.labels{j}) = r.evaluations(j);
  end
  if numel (r.evaluations) > numel (spec.labels)
    % M(t)'s calls in the run, and its one call at t0 before it.
    evaluations.Mass = r.evaluations(end) + 1;
  end
  stats.evaluations = evaluations;
  stats.fd_evaluations = r.fd_evaluations;
  stats.check_evaluations = check_evaluations;
  stats.event_evaluations = r.event_evaluations;
  stats.wall_time = seconds;
  stats.t_reached = r.t_reached;
  stats.failed = ~isempty (failure);
  stats.message = failure;
  stats.nsteps = r.steps;
  stats.nfevals = r.evaluations(1) + r.fd_evaluations;
end

function stats = auto_stats (stats, r)
  % Which method ran where, and why it changed.
  a = r.auto_start;
  stats.start = struct ('method', a.method, 'reason', a.reason, 'rho_span', a.rho_span);
  stats.pair = a.pair;
  stats.method_steps = struct ('nonstiff', a.steps(1), 'stiff', a.steps(2));
  stats.method_span = struct ('nonstiff', a.span(1), 'stiff', a.span(2));
  stats.switch_count = a.switches;
  stats.switches = r.switches;
end

function print_auto (stats)
  fprintf ('  started with %s: %s\n', stats.start.method, stats.start.reason);
  fprintf ('  %s: %d steps over %.3g of the span; ivpStiff (Rosenbrock): %d steps over %.3g\n', stats.pair, ...
           stats.method_steps.nonstiff, stats.method_span.nonstiff, stats.method_steps.stiff, ...
           stats.method_span.stiff);
  for k = 1:numel (stats.switches)
    w = stats.switches(k);
    fprintf ('  at t = %.6g, %s to %s: %s\n', w.t, w.from, w.to, w.reason);
  end
  if stats.switch_count > numel (stats.switches)
    fprintf ('  (%d switches in all)\n', stats.switch_count);
  end
end

function print_stats (spec, stats)
  fprintf ('ivpSolve with %s: %d steps to t = %g, %.3g s', stats.command, stats.steps, stats.t_reached, ...
           stats.wall_time);
  if stats.failed
    fprintf (', failed');
  end
  fprintf ('\n');
  labels = fieldnames (stats.evaluations);
  for j = 1:numel (labels)
    fprintf ('  %-3s %d evaluations\n', labels{j}, stats.evaluations.(labels{j}));
  end
  if stats.fd_evaluations > 0
    fprintf ('  F   %d more for finite-difference Jacobians and df/dt\n', stats.fd_evaluations);
  end
  if stats.check_evaluations > 0
    fprintf ('  F   %d more for CheckJacobian\n', stats.check_evaluations);
  end
  if stats.event_evaluations > 0
    fprintf ('  %d calls of the events function\n', stats.event_evaluations);
  end
  if spec.auto
    print_auto (stats);
  end
  if ~isempty (spec.stiff_hint) && stats.evaluations.F > 1e5
    fprintf ('%s\n', spec.stiff_hint);
  end
end

%!test
%! % As ode45: the steps over [t0 tf], refined 4 times, against exp(-t).
%! [t, x] = ivpSolve ('ivpRK', @(t, x) -x, [0 2], 1, 'Refine', 4);
%! assert (t([1 end]), [0; 2]);
%! assert (x, exp (-t), 1e-6);
%! assert (rem (numel (t) - 1, 4), 0);
%!test
%! % Output times, a solution structure and ivpEval give the same values.
%! f = @(t, x) [x(2); -x(1)];
%! [t, X] = ivpSolve ('ivpStiff', f, linspace (0, 3, 7), [0; 1], 'RelTol', 1e-8);
%! sol = ivpSolve ('ivpStiff', f, [0 3], [0; 1], 'RelTol', 1e-8);
%! assert (X, [sin(t), cos(t)], 1e-6);
%! assert (ivpEval (sol, t')', X, 1e-6);
%!test
%! % A terminal event: x = 0.5 of x' = -x at t = log 2, where the run ends.
%! [t, x, te, xe, ie] = ivpSolve ('ivpExpo', @(t, x) -x, [0 5], 1, 'Events', @(t, x) deal (x - 0.5, 1, 0));
%! assert (te, log (2), 1e-7);
%! assert ([t(end), x(end), ie], [te, xe, 1]);
%!test
%! % ode45's names are the options they stand for (AbsTol = RelTol: the
%! % measure absolute below 1, as Eps's with P = 1).
%! [~, a] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, odeset ('RelTol', 1e-6, 'AbsTol', 1e-6, 'MaxStep', 0.25));
%! [~, b] = ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, 'Eps', 1e-6, 'Hmax', 0.25);
%! assert (a, b);
%!test
%! % ode45's own call: the method chosen, here the explicit pair for the
%! % default RelTol 1e-7 (not stiff).
%! [t, x, ~, ~, ~, stats] = ivpSolve (@(t, x) -x, [0 2], 1);
%! assert (x, exp (-t), 1e-6);
%! assert (stats.start.method, 'DOP853');
%!error <must be a function handle or a function name> ivpSolve ({@(t, x) -x}, [0 1], 1)
%!error <did you mean RelTol> ivpSolve ('ivpRK', @(t, x) -x, [0 1], 1, 'reltoll', 1e-3)

%!demo
%! % Van der Pol's oscillator with mu = 1000, stiff: ivpStiff forms the
%! % Jacobian and df/dt by differences; the steps are plotted as they come.
%! mu = 1000;
%! f = @(t, x) [x(2); mu * (1 - x(1)^2) * x(2) - x(1)];
%! [t, X] = ivpSolve ('ivpStiff', f, [0 3000], [2; 0]);
%! plot (t, X(:, 1), '.-');
%! xlabel ('t'); ylabel ('x_1');
%! title (sprintf ('Van der Pol, mu = %d: %d steps', mu, numel (t) - 1));

% SPDX-License-Identifier: BSD-3-Clause
