function versus_ode45 ()
  % ivpRK against Octave's ode45 at equal accuracy at T: each solver runs over
  % a range of tolerances; the time each needs to reach a given error at T is
  % read off its work-precision line (log-log interpolation).
  targets = [1e-4, 1e-6, 1e-8];
  printf ('\n| problem | N | error at T | ode45 (ms) | ivpRK (ms) | speed-up |\n|---|---|---|---|---|---|\n');
  for p = bench_problems ()
    reference = ivpRK (p.rhs, 0, p.t_end, p.x0, p.t_end / 100, 1e-14, p.t_end, 1e-15, 1);
    f = @(t, x) feval (p.rhs, t, x);
    ours = []; theirs = [];
    for tol = 10 .^ (-3:-1:-13)
      run = @() ivpRK (p.rhs, 0, p.t_end, p.x0, p.t_end / 10, 1e-14, p.t_end, tol, 1);
      x = run ();
      ours(end+1, :) = [error_of(x, reference), median_time(run, 3)];
    end
    for tol = 10 .^ (-3:-1:-11)
      opts = odeset ('RelTol', tol, 'AbsTol', tol);
      run = @() ode45 (f, [0, p.t_end], p.x0, opts);
      [~, y] = run ();
      theirs(end+1, :) = [error_of(y(end, :)', reference), median_time(run, 1)];
    end
    for target = targets
      a = time_at (theirs, target);
      b = time_at (ours, target);
      printf ('| %s | %d | %.0e | %s | %s | %s |\n', p.name, numel (p.x0), target, ms (a), ms (b), ratio (a, b));
    end
  end
end

function e = error_of (x, reference)
  e = max (abs (x - reference)) / max (1, max (abs (reference)));
end

% Time to reach error `target`, interpolated in log-log between the two runs
% that bracket it; NaN when no run reached it.
function t = time_at (runs, target)
  [err, order] = sort (runs(:, 1), 'descend');
  time = runs(order, 2);
  t = NaN;
  k = find (err <= target, 1);
  if (isempty (k))
    return;
  elseif (k == 1)
    t = time(1);
  else
    w = (log (target) - log (err(k-1))) / (log (err(k)) - log (err(k-1)));
    t = exp (log (time(k-1)) + w * (log (time(k)) - log (time(k-1))));
  end
end

function s = ms (t)
  if (isnan (t)) s = 'not reached'; else s = sprintf ('%.1f', 1e3 * t); end
end

function s = ratio (a, b)
  if (isnan (a) || isnan (b)) s = '-'; else s = sprintf ('%.1fx', a / b); end
end
