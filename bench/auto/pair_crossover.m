function pair_crossover ()
  % Which pair the automatic call takes at each RelTol: Tsit5 and DOP853
  % through ivpSolve at the same RelTol (AbsTol = RelTol) on the pairs'
  % problems (bench/pairs/pair_problems.m), their calls of F and their
  % errors at T against DOP853 at RelTol 1e-13; "DOP853 better" where it
  % takes fewer calls and its error is no larger. Rerun from the top of the
  % checkout after a build:
  %   octave-cli --eval "addpath('build/em64t_ilp64'); addpath(genpath('bench')); addpath('examples'); pair_crossover"
  problems = pair_problems ();
  tolerances = 10 .^ -(3:10);
  fprintf ('| problem | RelTol | Tsit5 calls | DOP853 calls | Tsit5 error | DOP853 error | DOP853 better |\n');
  fprintf ('|---|---|---|---|---|---|---|\n');
  better = zeros (numel (problems), numel (tolerances));
  for i = 1:numel (problems)
    p = problems(i);
    f = str2func_of (p.rhs);
    [~, xr] = ivpSolve ('DOP853', f, [0 p.t_end], p.x0, 'RelTol', 1e-13, 'AbsTol', 1e-13);
    ref = xr(end, :);
    scale = max (abs (ref));
    for j = 1:numel (tolerances)
      tol = tolerances(j);
      [~, x1, ~, ~, ~, s1] = ivpSolve ('Tsit5', f, [0 p.t_end], p.x0, 'RelTol', tol, 'AbsTol', tol, 'Refine', 1);
      [~, x2, ~, ~, ~, s2] = ivpSolve ('DOP853', f, [0 p.t_end], p.x0, 'RelTol', tol, 'AbsTol', tol, 'Refine', 1);
      e1 = max (abs (x1(end, :) - ref)) / scale;
      e2 = max (abs (x2(end, :) - ref)) / scale;
      better(i, j) = s2.evaluations.F < s1.evaluations.F && e2 <= e1;
      fprintf ('| %s | %.0e | %d | %d | %.2e | %.2e | %s |\n', p.name, tol, s1.evaluations.F, s2.evaluations.F, ...
               e1, e2, yes_no (better(i, j)));
    end
  end
  fprintf ('\n| RelTol | problems where DOP853 is better |\n|---|---|\n');
  for j = 1:numel (tolerances)
    fprintf ('| %.0e | %d of %d |\n', tolerances(j), sum (better(:, j)), numel (problems));
  end
end

function f = str2func_of (rhs)
  if ischar (rhs)
    f = str2func (rhs);
  else
    f = rhs;
  end
end

function s = yes_no (b)
  if b
    s = 'yes';
  else
    s = 'no';
  end
end
