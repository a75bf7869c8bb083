function solve_work ()
  % What ivpSolve's features cost in evaluations and time:
  % - Robertson's problem to t = 1e11 with the Jacobian given and formed by
  %   differences (ivpStiff, default Eps): the error at T against the test
  %   set's reference and the time (medians of 5 runs, side by side);
  % - a banded problem (N = 100, three diagonals) whose Jacobian is formed by
  %   differences: calls of F a Jacobian with and without JPattern, and with
  %   Vectorized;
  % - output times: the evaluations of a run over 10,000 output times against
  %   the same run over [t0 tf] (Refine = 1), every command.
  f = @robertson_t;
  J = @robertson_t_jacobian;
  rober = [0.2083340149701255e-07, 0.8333360770334713e-13, 0.9999999791665050];
  runs = {{f, J}, f};
  times = zeros (5, 2);
  for r = 1:5
    for k = 1:2
      start = tic;
      [~, X, ~, ~, ~, stats{k}] = ivpSolve ('ivpStiff', runs{k}, [0 1e11], [1; 0; 0]);
      times(r, k) = toc (start);
      errors(k) = max (abs (X(end, :) - rober) ./ rober);
    end
  end
  m = median (times, 1);
  fprintf ('\n| Robertson to 1e11, ivpStiff | largest relative error at T | time (ms) | steps | calls of F (for differences) |\n|---|---|---|---|---|\n');
  labels = {'J given', 'J by differences'};
  for k = 1:2
    fprintf ('| %s | %.2g | %.1f | %d | %d (%d) |\n', labels{k}, errors(k), 1e3 * m(k), stats{k}.steps, ...
             stats{k}.evaluations.F + stats{k}.fd_evaluations, stats{k}.fd_evaluations);
  end
  fprintf ('\nwithout J: %.2g times the error, %.2f times the time\n', errors(2) / errors(1), m(2) / m(1));

  n = 100;
  T = diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1);
  band = @(t, x) 100 * T * x - x.^3;
  fprintf ('\n| banded, N = 100 | steps | calls of F for differences | a Jacobian |\n|---|---|---|---|\n');
  cases = {'every column', {}; 'JPattern', {'JPattern', T ~= 0}; 'Vectorized', {'Vectorized', true}};
  for k = 1:size (cases, 1)
    [~, ~, ~, ~, ~, s] = ivpSolve ('ivpStiffA', @(x) band (0, x), [0 1], ones (n, 1), 'Eps', 1e-6, cases{k, 2}{:});
    fprintf ('| %s | %d | %d | %.1f |\n', cases{k, 1}, s.steps, s.fd_evaluations, s.fd_evaluations / s.steps);
  end

  rotation = stiff_rotation ();
  n = 8;
  B = (n + 1)^2 * (diag (-2 * ones (n, 1)) + diag (ones (n - 1, 1), 1) + diag (ones (n - 1, 1), -1));
  problems = {
    'Lorenz, Eps 1e-8', 'ivpRK', @lorenz_rhs, [0 20], [1; 1; 1], {'Eps', 1e-8}
    'Lorenz, defaults (RelTol 1e-7)', 'ivpRK', @lorenz_rhs, [0 20], [1; 1; 1], {}
    'Lorenz, RelTol 1e-8', 'ivpRK', @lorenz_rhs, [0 20], [1; 1; 1], {'RelTol', 1e-8}
    'stiff rotation', 'ivpStiff', {rotation.f_tx, rotation.jacobian_tx}, [0 5], rotation.x0, {}
    'stiff rotation', 'ivpStiffA', {rotation.f_x, rotation.jacobian_x}, [0 5], rotation.x0, {}
    'stiff rotation', 'ivpExpo', {rotation.f_tx, rotation.jacobian_tx}, [0 5], rotation.x0, {}
    'rotation, A(t)', 'ivpExpoA', {@(t) (1 + sin (t) / 2) * [-1, 4; -4, -1], @(t) [0; 0]}, [0 2], [1; 1], {}
    'heat equation with a source', 'ivpExpoU', {B, @(t, x) ones(n, 1)}, [0 1], zeros(n, 1), {}
  };
  fprintf ('\n| problem | command | steps | evaluations, [t0 tf] | 10,000 output times | ratio |\n|---|---|---|---|---|---|\n');
  for k = 1:size (problems, 1)
    [name, command, fun, span, x0, options] = problems{k, :};
    [~, ~, ~, ~, ~, steps] = ivpSolve (command, fun, span, x0, 'Refine', 1, options{:});
    [~, ~, ~, ~, ~, dense] = ivpSolve (command, fun, linspace (span(1), span(2), 10000), x0, options{:});
    a = total (steps);
    b = total (dense);
    fprintf ('| %s | %s | %d | %d | %d | %.2f |\n', name, command, steps.steps, a, b, b / a);
  end
end

function n = total (stats)
  counts = struct2cell (stats.evaluations);
  n = sum ([counts{:}]) + stats.fd_evaluations;
end

% SPDX-License-Identifier: BSD-3-Clause
