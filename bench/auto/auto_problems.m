% SPDX-License-Identifier: BSD-3-Clause
function p = auto_problems ()
  % The problems of versus_auto: the non-stiff ones of the pairs' benchmark
  % (pair_problems), three stiff ones and three that change character
  % during the run. Fields: name, kind ('non-stiff', 'stiff', 'changing'),
  % rhs (a function of (t, x), by name), x0, t_end, atol (AbsTol = atol
  % RelTol), floor (the error is max_i |x_i - ref_i| / max(|ref_i|, floor);
  % [] for max_i |x_i - ref_i| / max(1, |ref|), the pairs' measure),
  % autonomous (f does not depend on t: ivpStiffA applies), and exact, x_end
  % (pair_problems': the solution where it is known, else empty).
  p = struct ('name', {}, 'kind', {}, 'rhs', {}, 'x0', {}, 't_end', {}, 'atol', {}, 'floor', {}, ...
              'autonomous', {}, 'exact', {}, 'x_end', {});
  for q = pair_problems ()
    p(end+1) = struct ('name', q.name, 'kind', 'non-stiff', 'rhs', q.rhs, 'x0', q.x0, 't_end', q.t_end, ...
                       'atol', 1, 'floor', [], 'autonomous', true, 'exact', q.exact, 'x_end', q.x_end);
  end
  stiff = {
    % name, rhs, x0, t_end, atol, kind
    'Robertson [0 4e5]', 'robertson_t', [1; 0; 0], 4e5, 1e-4, 'stiff'   % as MATLAB's hb1ode
    'Van der Pol mu = 1000 [0 500]', 'vdp1000_rhs', [2; 0], 500, 1, 'stiff'   % the first slow phase, no jump
    'HIRES', 'hires_rhs', [1; 0; 0; 0; 0; 0; 0; 0.0057], 321.8122, 1e-3, 'stiff'
    'Van der Pol mu = 1000 [0 3000]', 'vdp1000_rhs', [2; 0], 3000, 1, 'changing'   % slow phases and jumps
    'Robertson [0 40]', 'robertson_t', [1; 0; 0], 40, 1e-4, 'changing'   % a fast transient, then stiff
    'stiff from t = 5', 'stiffening_rhs', [1; 0], 10, 1, 'changing'
  };
  for k = 1:size (stiff, 1)
    [name, rhs, x0, t_end, atol, kind] = stiff{k, :};
    p(end+1) = struct ('name', name, 'kind', kind, 'rhs', rhs, 'x0', x0, 't_end', t_end, 'atol', atol, ...
                       'floor', 1e-12, 'autonomous', ~strcmp (rhs, 'stiffening_rhs'), 'exact', [], 'x_end', []);
  end
end
