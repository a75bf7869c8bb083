% SPDX-License-Identifier: BSD-3-Clause
function controller_study (problems, label)
  % The calls of the best of the three pairs (through rk_pair, the first step
  % as ode45 chooses its own) over ode45's at equal accuracy at T, as
  % pairs_versus reads them off (work_precision), for each problem of
  % pair_problems numbered in PROBLEMS (default all) at errors 1e-4 to 1e-10;
  % then one line: the largest of those ratios, their geometric mean and how
  % many exceed 0.8. The pairs' controller is the one built (pairs.h): to
  % compare another, change its constants there, rebuild rk_pair and rerun,
  % with LABEL (default 'built') to tell the runs apart. Calls only, no times.
  if (nargin < 1 || isempty (problems))
    problems = 1:numel (pair_problems ());
  end
  if (nargin < 2)
    label = 'built';
  end
  global IVP_COUNTED IVP_COUNTS
  tolerances = 10 .^ (-3:-0.5:-13);
  targets = 10 .^ (-4:-1:-10);
  pairs = {'SRKTS5', 'SRKDP8', 'SRKVN9'};
  all_problems = pair_problems ();
  ratios = [];
  for p = all_problems(problems)
    T = p.t_end;
    if (~isempty (p.exact))
      reference = p.exact (T)';
    elseif (~isempty (p.x_end))
      reference = p.x_end;
    else
      reference = rk_pair ('SRKDP8', p.rhs, [0, T], p.x0, 1e-14, 1e-16, T * 1e-4, [], T / 4000);
    end
    error_of = @(x) max (abs (x(:) - reference)) / max (1, max (abs (reference)));
    runs = struct ('ode45', zeros (0, 3));
    for tol = tolerances
      IVP_COUNTED = struct ('f', p.rhs, 'jac', []);
      IVP_COUNTS = struct ('f', 0, 'jac', 0);
      tic;
      [~, y] = ode45 (@(t, x) counted (t, x), [0, T], p.x0, odeset ('RelTol', tol, 'AbsTol', tol));
      runs.ode45(end+1, :) = [error_of(y(end, :)), 1, IVP_COUNTS.f];
      if (toc > 20)
        break;   % as pairs_versus: tighter tolerances skipped after a long run
      end
    end
    for k = 1:numel (pairs)
      r = zeros (0, 3);
      for tol = tolerances
        [x, stats] = rk_pair (pairs{k}, p.rhs, [0, T], p.x0, tol, tol, 0, []);
        r(end+1, :) = [error_of(x), 1, stats(3)];
      end
      runs.(pairs{k}) = r;
    end
    for target = targets
      [~, c45] = work_precision (runs.ode45, target);
      c = cellfun (@(m) nthargout (2, @work_precision, runs.(m), target), pairs);
      ratios(end+1) = min (c) / c45;
      fprintf ('| %s | %s | %.0e |%s %s |\n', label, p.name, target, ...
              sprintf (' %.0f |', [c45, c]), sprintf ('%.3f', ratios(end)));
    end
  end
  q = ratios(isfinite (ratios));
  fprintf ('%s: largest best pair / ode45 %.3f, geometric mean %.3f, %d of %d rows above 0.8\n', label, ...
          max (q), exp (mean (log (q))), nnz (q > 0.8005), numel (q));
end
