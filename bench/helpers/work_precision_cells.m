function cells = work_precision_cells (runs, target)
  % The last cells of a work-precision table's row: from RUNS of
  % tolerance_runs, the time (ms), f evaluations and Jacobians that reach
  % error TARGET ('-' where the solver forms none), or "not reached".
  t = NaN;
  if (! isempty (runs))
    [t, e] = work_precision (runs(:, 1:3), target);
    [~, j] = work_precision (runs(:, [1 2 4]), target);
  end
  if (isnan (t))
    cells = 'not reached | |';
    return;
  end
  jacobians = '-';
  if (! isnan (j) && j > 0)
    jacobians = sprintf ('%.0f', j);
  end
  cells = sprintf ('%.1f | %.0f | %s', 1e3 * t, e, jacobians);
end

% SPDX-License-Identifier: BSD-3-Clause
