function start_choice ()
  % The automatic call's choices on the eval problem set (bench/problems)
  % and on problems that change character: the method it starts with and
  % why, its switches, and its calls of f (with those for differences)
  % beside ivpStiff's and the tolerance's pair's named, all at the same
  % RelTol = AbsTol and Refine 1. Rerun from the top of the checkout after a
  % build (under a minute):
  %   octave-cli --eval "addpath('build/em64t_ilp64'); addpath(genpath('bench')); addpath('examples'); start_choice"
  p = bench_problems ();
  p(end+1) = struct ('name', 'HIRES', 'rhs', 'hires_rhs', 'x0', [1 0 0 0 0 0 0 0.0057]', 't_end', 321.8122);
  p(end+1) = struct ('name', 'Robertson', 'rhs', 'robertson_t', 'x0', [1; 0; 0], 't_end', 40);
  p(end+1) = struct ('name', 'Van der Pol mu = 1000', 'rhs', 'vdp1000_rhs', 'x0', [2; 0], 't_end', 3000);
  p(end+1) = struct ('name', 'Van der Pol mu = 1, [0 200]', 'rhs', 'vdp1_rhs', 'x0', [2; 0], 't_end', 200);
  p(end+1) = struct ('name', 'stiff from t = 5', 'rhs', 'stiffening_rhs', 'x0', [1; 0], 't_end', 10);
  warning ('off', 'ivp:solve:failed', 'local');
  fprintf ('| problem | RelTol | start | why | switches | auto: calls of f | ivpStiff | pair | pair named |\n');
  fprintf ('|---|---|---|---|---|---|---|---|---|\n');
  for k = 1:numel (p)
    f = str2func (p(k).rhs);
    for tol = [1e-3 1e-6 1e-9]
      o = {'RelTol', tol, 'AbsTol', tol, 'Refine', 1, 'MaxSteps', 2e5};
      [~, ~, ~, ~, ~, a] = ivpSolve (f, [0 p(k).t_end], p(k).x0, o{:});
      [~, ~, ~, ~, ~, s] = ivpSolve ('ivpStiff', f, [0 p(k).t_end], p(k).x0, o{:});
      [~, ~, ~, ~, ~, q] = ivpSolve (a.pair, f, [0 p(k).t_end], p(k).x0, o{:});
      fprintf ('| %s | %.0e | %s | %s | %d | %d | %s | %s | %s |\n', p(k).name, tol, a.start.method, ...
               a.start.reason, a.switch_count, a.evaluations.F + a.fd_evaluations, calls (s), a.pair, calls (q));
    end
  end
end

function text = calls (stats)
  text = sprintf ('%d', stats.evaluations.F + stats.fd_evaluations);
  if stats.failed
    text = [text ' (failed)'];
  end
end
