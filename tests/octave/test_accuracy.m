function test_accuracy (built)
  % Each built command against problems with known solutions: the error at T
  % falls as eps falls and stays within a band of tolerance units.
  tally = check ();
  if (ismember ('ivpRK', built))
    % An eccentric Kepler orbit (e = 0.5) returns to its start after 2 pi.
    e = 0.5;
    x0 = [1 - e; 0; 0; sqrt((1 + e) / (1 - e))];
    previous = Inf;
    for tol = 10 .^ (-4:-1:-12)
      x = ivpRK ('u_kepler', 0, 2 * pi, x0, 1, 1e-14, 1, tol, 1);
      err = max (abs (x - x0));
      % 500 tolerance units: the error at T is the sum of the local errors
      % of a few hundred steps, each at most eps, amplified by the orbit's
      % close approach to the centre.
      tally = check (tally, err < previous && err < 500 * tol, 'ivpRK, Kepler: eps = %g gives error %g (previous %g)', ...
                     tol, err, previous);
      previous = err;
    end
  end
  % A stiff semilinear problem (Allen-Cahn on 32 points) and a stiff linear
  % system with time-varying coefficients, against references from ivpRK at
  % a tolerance far below the ones tested (both problems are mild enough for
  % the explicit method to resolve).
  n = 32;
  x0 = 0.8 * sin (pi * (1:n)' / (n + 1)) + 0.3 * sin (3 * pi * (1:n)' / (n + 1));
  rd_ref = ivpRK ('rd_f', 0, 1, x0, 0.01, 1e-14, 1, 1e-13, 1);
  tv_ref = ivpRK ('tv_f', 0, 2, [1; -1], 0.01, 1e-14, 1, 1e-13, 1);
  semilinear = {
    'ivpExpo',  @(tol) ivpExpo ('rd_f', 'rd_jac', 0, 1, x0, 1, 1e-12, 1, tol, 1), rd_ref
    'ivpExpoU', @(tol) ivpExpoU (rd_matrix (n), 'rd_g', 0, 1, x0, 1, 1e-12, 1, tol, 1), rd_ref
    'ivpExpoA', @(tol) ivpExpoA ('tv_a', 'tv_b', 0, 2, [1; -1], 2, 1e-12, 2, tol, 1), tv_ref
  };
  for i = 1:rows (semilinear)
    if (! ismember (semilinear{i, 1}, built))
      continue;
    end
    previous = Inf;
    for tol = 10 .^ (-3:-2:-11)
      err = max (abs (semilinear{i, 2} (tol) - semilinear{i, 3}));
      % 100 tolerance units: a few dozen steps, each at most eps, on a
      % contracting (stable) problem that damps the errors it carries.
      tally = check (tally, err <= previous && err < 100 * tol, '%s: eps = %g gives error %g (previous %g)', ...
                     semilinear{i, 1}, tol, err, previous);
      previous = err;
    end
  end
  % Stiff problems: Van der Pol with mu = 1000 against lsode at a far tighter
  % tolerance, Robertson against the published reference, and the two forms
  % of the Rosenbrock command on the same autonomous problem.
  if (ismember ('ivpStiff', built))
    lsode_options ('integration method', 'stiff');
    lsode_options ('relative tolerance', 1e-12);
    lsode_options ('absolute tolerance', 1e-12);
    reference = lsode ({@(x, t) vdp_rhs(t, x), @(x, t) vdp_jacobian(t, x)}, [2; 0], [0, 2000])(end, :)';
    previous = Inf;
    for tol = 10 .^ (-4:-2:-10)
      x = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 2000, [2; 0], 1, 1e-14, 2000, tol, 1);
      err = max (abs (x - reference) ./ max (1, abs (reference)));
      % 1000 tolerance units, and a slack of 2 in the fall: the error is
      % made in the jumps, where the measure is relative to the fast
      % component, a thousand times the slow one (the help of ivpSolve's
      % Scale), and where each tolerance places its steps differently.
      tally = check (tally, err <= 2 * previous && err < 1000 * tol, ...
                     'ivpStiff, Van der Pol: eps = %g gives error %g (previous %g)', tol, err, previous);
      previous = err;
    end
  end
  if (ismember ('ivpStiffA', built))
    reference = [0.7158270687193099; 0.9185534764557338e-05; 0.2841637457342867];
    x = ivpStiffA ('robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-10, 1e-3);
    % 1e-6 relative in each component: eps = 1e-10 against the largest
    % component, which y2 (1e-5) sees as 1e-5 relative per step at worst;
    % the published reference is good to all its digits.
    tally = check (tally, max (abs (x - reference) ./ reference) <= 1e-6, 'ivpStiffA, Robertson: %s', mat2str (x', 10));
    % The method keeps the linear invariant y1 + y2 + y3 exactly but for
    % rounding, a few units in the last place per step over some hundred
    % steps.
    tally = check (tally, abs (sum (x) - 1) <= 1e-12, 'ivpStiffA, Robertson loses mass: %g', sum (x) - 1);
  end
  if (all (ismember ({'ivpStiff', 'ivpStiffA'}, built)))
    xn = ivpStiff ('vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 1000, [2; 0], 1, 1e-14, 1000, 1e-8, 1);
    xa = ivpStiffA ('vdp_autonomous', 'vdp_autonomous_jacobian', 0, 1000, [2; 0], 1, 1e-14, 1000, 1e-8, 1);
    tally = check (tally, isequal (xn, xa), 'ivpStiff and ivpStiffA differ: %s, %s', mat2str (xn', 17), mat2str (xa', 17));
  end
  report ('accuracy', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
