function pair_crossover ()
  % Which pair the automatic call takes at each RelTol: the pairs through
  % ivpSolve at the same RelTol (AbsTol = RelTol) on the pairs' problems
  % (bench/pairs/pair_problems.m), their calls of F and their errors at T
  % against Vern9 at RelTol 1e-13; "better" where the higher-order pair of
  % two neighbours takes fewer calls and its error is no larger. Rerun from
  % the top of the checkout after a build:
  %   octave-cli --eval "addpath('build/em64t_ilp64'); addpath(genpath('bench')); addpath('examples'); pair_crossover"
  problems = pair_problems ();
  tolerances = 10 .^ -(3:12);
  pairs = {'Tsit5', 'DOP853', 'Vern9'};
  fprintf ('| problem | RelTol | %s calls | %s error | DOP853 better than Tsit5 | Vern9 better than DOP853 |\n', ...
           strjoin (pairs, ' calls | '), strjoin (pairs, ' error | '));
  fprintf ('|---|---|%s\n', repmat ('---|', 1, 2 * numel (pairs) + 2));
  better = zeros (numel (problems), numel (tolerances), numel (pairs) - 1);
  for i = 1:numel (problems)
    p = problems(i);
    f = str2func_of (p.rhs);
    [~, xr] = ivpSolve ('Vern9', f, [0 p.t_end], p.x0, 'RelTol', 1e-13, 'AbsTol', 1e-13);
    ref = xr(end, :);
    scale = max (abs (ref));
    for j = 1:numel (tolerances)
      tol = tolerances(j);
      calls = zeros (1, numel (pairs));
      errors = zeros (1, numel (pairs));
      for k = 1:numel (pairs)
        [~, x, ~, ~, ~, stats] = ivpSolve (pairs{k}, f, [0 p.t_end], p.x0, 'RelTol', tol, 'AbsTol', tol, 'Refine', 1);
        calls(k) = stats.evaluations.F;
        errors(k) = max (abs (x(end, :) - ref)) / scale;
      end
      better(i, j, :) = calls(2:end) < calls(1:end-1) & errors(2:end) <= errors(1:end-1);
      fprintf ('| %s | %.0e |%s%s %s | %s |\n', p.name, tol, sprintf (' %d |', calls), sprintf (' %.2e |', errors), ...
               yes_no (better(i, j, 1)), yes_no (better(i, j, 2)));
    end
  end
  fprintf ('\n| RelTol | DOP853 better than Tsit5 | Vern9 better than DOP853 |\n|---|---|---|\n');
  for j = 1:numel (tolerances)
    fprintf ('| %.0e | %d of %d | %d of %d |\n', tolerances(j), sum (better(:, j, 1)), numel (problems), ...
             sum (better(:, j, 2)), numel (problems));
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
