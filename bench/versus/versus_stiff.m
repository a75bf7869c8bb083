function versus_stiff ()
  % ivpStiff against Octave's ode23s, ode15s and lsode (stiff BDF), all with
  % the analytic Jacobian, on Van der Pol (mu = 1000), Robertson and HIRES,
  % at equal accuracy at T: the largest componentwise relative error against
  % a reference, read off each solver's work-precision line over tolerances
  % from 1e-3 to 1e-11, at errors of 1e-2 to 1e-8 (from eps = 5e-9 down
  % ivpStiff steps with Rodas5P). Our side runs through ivpSolve, given the names.
  problems = {
    'Van der Pol', 'vdp_rhs', 'vdp_jacobian', [2; 0], 2000, 1
    'Robertson', 'robertson_t', 'robertson_t_jacobian', [1; 0; 0], 40, 1e-3
    'HIRES', 'hires_rhs', 'hires_jacobian', [1; 0; 0; 0; 0; 0; 0; 0.0057], 321.8122, 1e-3
  };
  printf ('\n| problem | error at T | ode23s (ms) | ode15s (ms) | lsode (ms) | ivpStiff (ms) | vs ode23s | vs ode15s | vs lsode |\n|---|---|---|---|---|---|---|---|---|\n');
  panels = struct ('title', {}, 'solvers', {}, 'runs', {});
  for p = 1:rows (problems)
    [name, f, jac, x0, T, scale] = problems{p, :};
    fh = @(t, x) feval (f, t, x);
    jh = @(t, x) feval (jac, t, x);
    lsode_fcn = {@(x, t) fh(t, x), @(x, t) jh(t, x)};
    reference = lsode_final (lsode_fcn, x0, T, 1e-13, 1e-13 * scale, 1e5);
    error_of = @(x) max (abs (x(:) - reference) ./ max (abs (reference), 1e-12));
    solvers = {
      @(tol) ode_run (@ode23s, fh, jh, x0, T, tol, scale)
      @(tol) ode_run (@ode15s, fh, jh, x0, T, tol, scale)
      @(tol) lsode_final (lsode_fcn, x0, T, tol, tol * scale, 1e5)
      @(tol) solve_run (f, jac, x0, T, tol, scale)
    };
    tolerances = {10 .^ (-2:-1:-6), 10 .^ (-3:-1:-10), 10 .^ (-3:-1:-11), 10 .^ (-3:-1:-11)};
    times = zeros (numel (solvers), 4);
    all_runs = cell (1, numel (solvers));
    for s = 1:numel (solvers)
      % times only: no solver here calls the counting wrappers
      runs = tolerance_runs (solvers{s}, struct ('f', f, 'jac', jac), tolerances{s}, error_of, '', Inf);
      runs = runs(:, 1:3);
      all_runs{s} = runs;
      for k = 1:4
        times(s, k) = work_precision (runs, 10^(-2 * k));
      end
    end
    for k = 1:4
      t = times(:, k);
      printf ('| %s | %.0e | %s | %s | %s | %s | %s | %s | %s |\n', name, 10^(-2 * k), ms_text (t(1)), ms_text (t(2)), ...
              ms_text (t(3)), ms_text (t(4)), ratio_text (t(1), t(4)), ratio_text (t(2), t(4)), ratio_text (t(3), t(4)));
    end
    panels(end+1) = struct ('title', name, 'solvers', {{'ode23s', 'ode15s', 'lsode', 'ivpStiff'}}, 'runs', {all_runs});
  end
  work_precision_plot ('versus_stiff', panels);
end

function x = solve_run (f, jac, x0, T, tol, scale)
  [~, y] = ivpSolve ('ivpStiff', {f, jac, 'zero_time_derivative'}, [0, T], x0, 'Eps', tol, 'P', scale, ...
                     'H', T / 100, 'Hmin', 1e-14, 'Hmax', T, 'CheckJacobian', false);
  x = y(end, :)';
end

function x = ode_run (solver, f, jac, x0, T, tol, scale)
  [~, y] = solver (f, [0, T], x0, odeset ('RelTol', tol, 'AbsTol', tol * scale, 'Jacobian', jac));
  x = y(end, :)';
end

% SPDX-License-Identifier: BSD-3-Clause
