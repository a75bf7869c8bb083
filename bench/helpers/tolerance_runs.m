function runs = tolerance_runs (solve, functions, tolerances, error_of, label, budget)
  % One solver over a range of tolerances: a row [error, seconds, f
  % evaluations, Jacobians] for each run solve (tol) that ends, the counts
  % from IVP_COUNTS of the FUNCTIONS (f, jac) that counted and
  % counted_jacobian call. With a label, each run (or its failure) is reported
  % on a line of its own; after a run longer than budget seconds the looser
  % ones that remain are not tried.
  global IVP_COUNTED IVP_COUNTS
  IVP_COUNTED = functions;
  runs = zeros (0, 4);
  for tol = tolerances
    IVP_COUNTS = struct ('f', 0, 'jac', 0);
    try
      tic;
      x = solve (tol);
      seconds = toc;
    catch
      if (! isempty (label))
        printf ('  %s at %.0e: %s\n', label, tol, lasterr ());
      end
      continue;   % a tolerance the solver cannot run at
    end
    runs(end+1, :) = [error_of(x), seconds, IVP_COUNTS.f, IVP_COUNTS.jac];
    if (! isempty (label))
      printf ('  %s at %.0e: error %.2e, %.3f s, %d f, %d J\n', label, tol, runs(end, :));
    end
    if (seconds > budget)
      break;
    end
  end
end

% SPDX-License-Identifier: BSD-3-Clause
