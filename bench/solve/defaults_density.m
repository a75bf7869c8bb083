function rows = defaults_density (candidates, commands)
  % ivpSolve's defaults against ode45's: each command through ivpSolve over
  % [t0 tf] with no options, and with RelTol alone (1e-6), on the problems
  % of bench/problems and of the examples that it takes: the rows of the
  % output beside those of the peer at its own defaults (ode45; ode15s for
  % the stiff problems, where ode45's steps follow the fast mode), and the
  % largest error over every output (the steps and their Refine points),
  % each component relative to its largest size over the run (relative at
  % each output for x' = -x from 1e-9), against a reference run at a tight
  % tolerance; and the same on 401 output times across the span (where the
  % steps cluster in a jump, as Van der Pol's with mu = 1000 over [0 2000],
  % an output there is off by the time error times the slope; a grid shows
  % the error away from it). With CANDIDATES (a struct of option lists by command, e.g.
  % struct ('ivpRK', {{'RelTol', 1e-5, 'Refine', 1, 'Floor', 1e-3}})), those
  % options stand for the defaults, to choose them ('Floor', c: AbsTol =
  % RelTol c max|x0|); COMMANDS (a cell of names) runs those
  % alone. ROWS has one row a run.
  if nargin < 1
    candidates = struct ();
  end
  if nargin < 2
    commands = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo', 'ivpExpoA', 'ivpExpoU', 'auto'};
  end
  problems = density_problems ();
  for k = 1:numel (problems)
    problems(k).commands{end+1} = 'auto';  % the automatic call takes every problem's f
  end
  rows = struct ('command', {}, 'problem', {}, 'options', {}, 'rows', {}, 'peer', {}, 'peer_rows', {}, ...
                 'ratio', {}, 'error', {}, 'grid_error', {});
  fprintf ('\n| command | problem | options | rows | peer | peer rows | ratio | largest error | on 401 times |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|\n');
  state = warning ('off', 'all');
  restore = onCleanup (@() warning (state));
  for p = problems
    p.commands = p.commands(ismember (p.commands, commands));
    if isempty (p.commands)
      continue;
    end
    reference = reference_run (p);
    [peer, peer_rows] = peer_run (p);
    for c = p.commands
      fun = fun_of (c{1}, p);
      base = {};
      if isfield (candidates, c{1})
        base = candidates.(c{1});
      end
      for options = {base, with_reltol(base, 1e-6)}
        given = expand (options{1}, p.x0);
        [t, X] = ivpSolve (c{1}, fun, p.tspan, p.x0, given{:});
        err = output_error (X, ivpEval (reference, t.').', p.pointwise);
        grid = linspace (p.tspan(1), p.tspan(end), 401);
        [~, Xg] = ivpSolve (c{1}, fun, grid, p.x0, given{:});
        grid_err = output_error (Xg, ivpEval (reference, grid).', p.pointwise);
        r = struct ('command', c{1}, 'problem', p.name, 'options', describe (options{1}), 'rows', numel (t), ...
                    'peer', peer, 'peer_rows', peer_rows, 'ratio', numel (t) / peer_rows, 'error', err, ...
                    'grid_error', grid_err);
        rows(end+1) = r;
        fprintf ('| %s | %s | %s | %d | %s | %d | %.2f | %.1e | %.1e |\n', r.command, r.problem, r.options, ...
                 r.rows, r.peer, r.peer_rows, r.ratio, r.error, r.grid_error);
      end
    end
  end
end

function options = with_reltol (options, reltol)
  % RelTol given, the rest as in OPTIONS (AbsTol left to its default).
  keep = true (size (options));
  for k = 1:2:numel (options)
    if any (strcmpi (options{k}, {'RelTol', 'AbsTol'}))
      keep([k, k + 1]) = false;
    end
  end
  options = [options(keep), {'RelTol', reltol}];
end

function options = expand (options, x0)
  % A candidate's Floor c as the AbsTol it stands for, RelTol c max|x0|.
  k = find (strcmpi (options(1:2:end), 'Floor')) * 2 - 1;
  if isempty (k)
    return;
  end
  r = find (strcmpi (options(1:2:end), 'RelTol')) * 2 - 1;
  absolute = options{r + 1} * options{k + 1} * max (abs (x0));
  options = [options([1:k-1, k+2:end]), {'AbsTol', absolute}];
end

function text = describe (options)
  if isempty (options)
    text = 'none';
  else
    parts = cellfun (@(v) num2str (v, 3), options, 'UniformOutput', false);
    text = strjoin (parts, ' ');
  end
end

function err = output_error (X, Y, pointwise)
  if pointwise
    err = max (max (abs (X - Y) ./ abs (Y)));
  else
    size_of = max (abs (Y), [], 1);
    used = size_of > 0;
    err = max (max (abs (X(:, used) - Y(:, used)), [], 1) ./ size_of(used));
  end
end

function sol = reference_run (p)
  % Far tighter than any default: DOP853 for the non-stiff problems, the
  % exponential command where B x is the stiff part, else the Rosenbrock
  % command.
  atol = 1e-15 * max (abs (p.x0));
  tight = {'RelTol', 1e-12, 'AbsTol', atol};
  if p.stiff && ~isempty (p.B)
    sol = ivpSolve ('ivpExpoU', {p.B, p.g}, p.tspan, p.x0, tight{:});
  elseif p.stiff
    sol = ivpSolve ('ivpStiff', {p.f, p.jacobian}, p.tspan, p.x0, tight{:}, 'CheckJacobian', false);
  else
    sol = ivpSolve ('DOP853', p.f, p.tspan, p.x0, tight{:});
  end
end

function [peer, count] = peer_run (p)
  % The peer at its own defaults over the same span.
  if p.stiff
    peer = 'ode15s';
    options = odeset ();
    if ~isempty (p.jacobian)
      options = odeset ('Jacobian', p.jacobian);
    end
    try
      [t, ~] = ode15s (p.f, p.tspan, p.x0, options);
    catch
      % Octave's ode15s fails on the stiff oscillator at its own first step.
      options = odeset (options, 'InitialStep', 1e-6 * abs (diff (p.tspan)));
      [t, ~] = ode15s (p.f, p.tspan, p.x0, options);
    end
  else
    peer = 'ode45';
    [t, ~] = ode45 (p.f, p.tspan, p.x0);
  end
  count = numel (t);
end

function fun = fun_of (command, p)
  % The problem in the form the command takes.
  switch command
    case {'ivpRK', 'auto'}
      fun = p.f;
    case {'ivpStiff', 'ivpExpo'}
      fun = {p.f, p.jacobian};
    case 'ivpStiffA'
      fun = {p.f_x, p.jacobian_x};
    case 'ivpExpoA'
      fun = {p.A, p.b};
    case 'ivpExpoU'
      fun = {p.B, p.g};
  end
end

function p = density_problems ()
  % name, commands, f(t, x) and its Jacobian, the forms of x alone, of
  % A(t) x + b(t) and of B x + g(t, x) where the problem has them, tspan, x0,
  % stiff (the peer is then ode15s), pointwise (the error relative at each
  % output).
  p = struct ('name', {}, 'commands', {}, 'f', {}, 'jacobian', {}, 'f_x', {}, 'jacobian_x', {}, 'A', {}, ...
              'b', {}, 'B', {}, 'g', {}, 'tspan', {}, 'x0', {}, 'stiff', {}, 'pointwise', {});
  none = {{}};
  all_six = {'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo', 'ivpExpoA', 'ivpExpoU'};
  % x' = -x from 1e-9: every command, relative at each output.
  p(end+1) = struct ('name', 'decay from 1e-9', 'commands', {all_six}, 'f', @(t, x) -x, 'jacobian', @(t, x) -1, ...
                     'f_x', @(x) -x, 'jacobian_x', @(x) -1, 'A', @(t) -1, 'b', @(t) 0, 'B', -1, ...
                     'g', @(t, x) 0, 'tspan', [0 5], 'x0', 1e-9, 'stiff', false, 'pointwise', true);
  % The non-stiff problems of bench/problems, for ivpRK.
  for q = bench_problems ()
    p(end+1) = struct ('name', q.name, 'commands', {{'ivpRK'}}, 'f', str2func (q.rhs), 'jacobian', none, ...
                       'f_x', none, 'jacobian_x', none, 'A', none, 'b', none, 'B', none, 'g', none, ...
                       'tspan', [0 q.t_end], 'x0', q.x0, 'stiff', false, 'pointwise', false);
  end
  % Van der Pol, mu = 1 (Octave's ode45 tests), non-stiff.
  vdp1 = @(x) [x(2); (1 - x(1)^2) * x(2) - x(1)];
  vdp1_jacobian = @(x) [0, 1; -2 * x(1) * x(2) - 1, 1 - x(1)^2];
  p(end+1) = struct ('name', 'Van der Pol, mu = 1', 'commands', {{'ivpRK', 'ivpStiff', 'ivpStiffA', 'ivpExpo'}}, ...
                     'f', @(t, x) vdp1 (x), 'jacobian', @(t, x) vdp1_jacobian (x), 'f_x', vdp1, ...
                     'jacobian_x', vdp1_jacobian, 'A', none, 'b', none, 'B', none, 'g', none, ...
                     'tspan', [0 20], 'x0', [2; 0], 'stiff', false, 'pointwise', false);
  % The examples' problems.
  A = @(t) varying_matrix (t);
  p(end+1) = struct ('name', 'varying coefficients', 'commands', {{'ivpExpoA'}}, ...
                     'f', @(t, x) A(t) * x + varying_forcing (t), 'jacobian', @(t, x) A(t), 'f_x', none, ...
                     'jacobian_x', none, 'A', A, 'b', @varying_forcing, 'B', none, 'g', none, ...
                     'tspan', [0 10], 'x0', [1; 0], 'stiff', false, 'pointwise', false);
  n = 64;
  B = allen_cahn_diffusion (n);
  p(end+1) = struct ('name', 'Allen-Cahn', 'commands', {{'ivpExpoU', 'ivpExpo'}}, 'f', @allen_cahn_rhs, ...
                     'jacobian', @allen_cahn_jacobian, 'f_x', none, 'jacobian_x', none, 'A', none, 'b', none, ...
                     'B', B, 'g', @allen_cahn_reaction, 'tspan', [0 4], 'x0', allen_cahn_start (n), ...
                     'stiff', true, 'pointwise', false);
  L = stiff_oscillator_linear ();
  p(end+1) = struct ('name', 'stiff oscillator', 'commands', {{'ivpExpoU'}}, 'f', @stiff_oscillator_rhs, ...
                     'jacobian', @stiff_oscillator_jacobian, 'f_x', none, 'jacobian_x', none, 'A', none, ...
                     'b', none, 'B', L, 'g', @stiff_oscillator_coupling, 'tspan', [0 10], ...
                     'x0', [1e-3; 0; 1; 0], 'stiff', true, 'pointwise', false);
  p(end+1) = struct ('name', 'Van der Pol, mu = 1000', 'commands', {{'ivpStiff', 'ivpStiffA'}}, ...
                     'f', @(t, x) vdp_rhs (t, x), 'jacobian', @(t, x) vdp_jacobian (t, x), ...
                     'f_x', @vdp_autonomous, 'jacobian_x', @vdp_autonomous_jacobian, 'A', none, 'b', none, ...
                     'B', none, 'g', none, 'tspan', [0 2000], 'x0', [2; 0], 'stiff', true, 'pointwise', false);
  p(end+1) = struct ('name', 'Robertson to 40', 'commands', {{'ivpStiff', 'ivpStiffA'}}, 'f', @robertson_t, ...
                     'jacobian', @robertson_t_jacobian, 'f_x', @robertson_rhs, 'jacobian_x', @robertson_jacobian, ...
                     'A', none, 'b', none, 'B', none, 'g', none, 'tspan', [0 40], 'x0', [1; 0; 0], ...
                     'stiff', true, 'pointwise', false);
  p(end+1) = struct ('name', 'HIRES', 'commands', {{'ivpStiff'}}, 'f', @hires_rhs, 'jacobian', @hires_jacobian, ...
                     'f_x', none, 'jacobian_x', none, 'A', none, 'b', none, 'B', none, 'g', none, ...
                     'tspan', [0 321.8122], 'x0', [1; 0; 0; 0; 0; 0; 0; 0.0057], 'stiff', true, 'pointwise', false);
  r = stiff_rotation ();
  p(end+1) = struct ('name', 'stiff rotation', 'commands', {{'ivpStiffA', 'ivpExpo'}}, 'f', r.f_tx, ...
                     'jacobian', r.jacobian_tx, 'f_x', r.f_x, 'jacobian_x', r.jacobian_x, 'A', none, 'b', none, ...
                     'B', none, 'g', none, 'tspan', [0 5], 'x0', r.x0, 'stiff', true, 'pointwise', false);
end

% SPDX-License-Identifier: BSD-3-Clause
