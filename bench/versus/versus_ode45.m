function versus_ode45 ()
  % ivpRK against Octave's ode45 at equal accuracy at T: each solver runs over
  % a range of tolerances; the time each needs to reach a given error at T is
  % read off its work-precision line (log-log interpolation). Our side runs
  % through ivpSolve, given the function's name as before.
  targets = [1e-4, 1e-6, 1e-8];
  printf ('\n| problem | N | error at T | ode45 (ms) | ivpRK (ms) | speed-up |\n|---|---|---|---|---|---|\n');
  panels = struct ('title', {}, 'solvers', {}, 'runs', {});
  for p = bench_problems ()
    reference = ivpRK (p.rhs, 0, p.t_end, p.x0, p.t_end / 100, 1e-14, p.t_end, 1e-15, 1);
    f = @(t, x) feval (p.rhs, t, x);
    ours = []; theirs = [];
    for tol = 10 .^ (-3:-1:-13)
      run = @() ivpSolve ('ivpRK', p.rhs, [0, p.t_end], p.x0, 'Eps', tol, 'P', 1, 'H', p.t_end / 10, ...
                          'Hmin', 1e-14, 'Hmax', p.t_end);
      [~, y] = run ();
      x = y(end, :)';
      ours(end+1, :) = [error_of(x, reference), median_time(run, 3), 0];
    end
    for tol = 10 .^ (-3:-1:-11)
      opts = odeset ('RelTol', tol, 'AbsTol', tol);
      run = @() ode45 (f, [0, p.t_end], p.x0, opts);
      [~, y] = run ();
      theirs(end+1, :) = [error_of(y(end, :)', reference), median_time(run, 1), 0];
    end
    for target = targets
      a = work_precision (theirs, target);
      b = work_precision (ours, target);
      printf ('| %s | %d | %.0e | %s | %s | %s |\n', p.name, numel (p.x0), target, ms_text (a), ms_text (b), ratio_text (a, b));
    end
    panels(end+1) = struct ('title', sprintf ('%s (N = %d)', p.name, numel (p.x0)), ...
                            'solvers', {{'ode45', 'ivpRK'}}, 'runs', {{theirs, ours}});
  end
  work_precision_plot ('versus_ode45', panels);
end

function e = error_of (x, reference)
  e = max (abs (x - reference)) / max (1, max (abs (reference)));
end

% SPDX-License-Identifier: BSD-3-Clause
