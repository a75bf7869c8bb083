% SPDX-License-Identifier: BSD-3-Clause
function extension_step (pair, problem, tolerances)
  % The step where a pair's extension is farthest from the local solution
  % (against SRKVN9 at RelTol 1e-15 from the step's start, as
  % extension_local measures it) on the 2001-point grid: its time, length
  % (beside the run's median and longest step), state, the step's own local
  % error at its end, and the extension's local error at theta = 0.1 to 0.9
  % over that step, all in units of the tolerance. Defaults: SRKDP8 on Van der
  % Pol (problem 5 of pair_problems) at 1e-10, 1e-12, 1e-13.
  if (nargin < 1)
    pair = 'SRKDP8';
  end
  if (nargin < 2)
    problem = 5;
  end
  if (nargin < 3)
    tolerances = [1e-10, 1e-12, 1e-13];
  end
  problems = pair_problems ();
  p = problems(problem);
  T = p.t_end;
  grid = linspace (0, T, 2001);
  fprintf ('| tol | steps | worst step: t | h | median h | longest h | x | local error at its end | extension at theta = 0.1 ... 0.9 |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|\n');
  for tol = tolerances
    [~, ~, Y, ts, Xs] = rk_pair (pair, p.rhs, [0, T], p.x0, tol, tol, 0, grid);
    worst = 0; n_worst = 1; end_error = 0;
    for n = 1:numel (ts) - 1
      in_run = grid > ts(n) & grid < ts(n + 1);
      if (~any (in_run))
        continue;
      end
      span = ts(n + 1) - ts(n);
      [x_end, ~, L] = rk_pair ('SRKVN9', p.rhs, [ts(n), ts(n + 1)], Xs(:, n), 1e-15, 1e-17, span / 8, ...
                               grid(in_run), span / 8);
      e = max (max (abs (Y(:, in_run) - L)));
      if (e > worst)
        worst = e; n_worst = n; end_error = max (abs (Xs(:, n + 1) - x_end));
      end
    end
    h = diff (ts);
    n = n_worst;
    theta = (1:9) / 10;
    % That step alone, its extension at the nine thetas.
    [~, ~, Yn] = rk_pair (pair, p.rhs, [ts(n), ts(n + 1)], Xs(:, n), tol, tol, h(n), ts(n) + theta * h(n), h(n));
    [~, ~, L] = rk_pair ('SRKVN9', p.rhs, [ts(n), ts(n + 1)], Xs(:, n), 1e-15, 1e-17, h(n) / 8, ...
                         ts(n) + theta * h(n), h(n) / 8);
    fprintf ('| %.0e | %d | %.4g | %.3g | %.3g | %.3g | %s | %.2g | %s |\n', tol, numel (h), ts(n), h(n), ...
             median (h), max (h), mat2str (Xs(:, n)', 3), end_error / tol, ...
             sprintf ('%.2g ', max (abs (Yn - L), [], 1) / tol));
  end
end
