function span_errors (tol)
  % The error at T against the largest error over the run, for the
  % automatic call and ivpStiff on stiffening_rhs, whose solution is known:
  % x = (cos t, -sin t) (x1 starts on cos t and stays there). versus_auto.m
  % compares the solvers at their error at T alone, one sample of a global
  % error that rises and falls along the span. Rerun from the top of the
  % checkout after a build (seconds):
  %   octave-cli --eval "addpath('build/em64t_ilp64'); addpath(genpath('bench')); span_errors(1e-9)"
  if nargin < 1
    tol = 1e-9;
  end
  options = odeset ('RelTol', tol, 'AbsTol', tol, 'Refine', 1);
  fprintf ('| solver | RelTol | steps | calls of f | error at T | largest error over the mesh (absolute) |\n');
  fprintf ('|---|---|---|---|---|---|\n');
  for name = {'auto', 'ivpStiff'}
    if strcmp (name{1}, 'auto')
      [t, X, ~, ~, ~, stats] = ivpSolve (@stiffening_rhs, [0 10], [1; 0], options);
    else
      [t, X, ~, ~, ~, stats] = ivpSolve ('ivpStiff', @stiffening_rhs, [0 10], [1; 0], options);
    end
    % Each component's error relative to its size (at least 1e-12), as versus_auto.m measures at T.
    exact = [cos(t), -sin(t)];
    err = max (abs (X - exact) ./ max (abs (exact), 1e-12), [], 2);
    at_end = err(end);
    % Over the mesh, the absolute error (x2 passes through 0; max |x| is 1).
    over = max (max (abs (X - exact)));
    fprintf ('| %s | %.0e | %d | %d | %.2g | %.2g |\n', name{1}, tol, stats.steps, ...
             stats.evaluations.F + stats.fd_evaluations, at_end, over);
  end
end
