function solve_defaults ()
  % ivpSolve on the examples' problems: the error at T against a reference,
  % relative to the size of the solution and component by component, and
  % the time, for Eps from 1e-4 to 1e-10; and the evaluations that the first
  % step H costs with the defaults (the whole span, against a thousandth of
  % it). The defaults' accuracy and density: defaults_density.m.
  problems = solve_problems ();
  tolerances = [1e-4, 1e-6, 1e-8, 1e-10];
  fprintf ('\n| problem | command | Eps | error at T | componentwise | time (ms) |\n|---|---|---|---|---|---|\n');
  for p = problems
    for tol = tolerances
      run = @() ivpSolve (p.command, p.fun, p.tspan, p.x0, 'Eps', tol);
      [~, X] = run ();
      err = max (abs (X(end, :)' - p.reference)) / max (abs (p.reference));
      nonzero = p.reference ~= 0;
      componentwise = max (abs (X(end, nonzero)' - p.reference(nonzero)) ./ abs (p.reference(nonzero)));
      fprintf ('| %s | %s | %.0e | %.1e | %.1e | %.1f |\n', p.name, p.command, tol, err, componentwise, ...
               1e3 * median_time (run, 3));
    end
  end
  fprintf ('\n| problem | command | H | evaluations of the first user function |\n|---|---|---|---|\n');
  for p = problems
    first = abs (p.tspan(end) - p.tspan(1));
    for h = [first, first / 1000]
      [~, ~, ~, ~, ~, stats] = ivpSolve (p.command, p.fun, p.tspan, p.x0, 'H', h, 'CheckJacobian', false);
      counts = struct2cell (stats.evaluations);
      fprintf ('| %s | %s | %.3g | %d |\n', p.name, p.command, h, counts{1});
    end
  end
end

function p = solve_problems ()
  % The problems of examples/*.m with their grids and references.
  p = struct ('name', {}, 'command', {}, 'fun', {}, 'tspan', {}, 'x0', {}, 'reference', {});
  [x0, period] = arenstorf_orbit ();
  p(end+1) = struct ('name', 'Arenstorf', 'command', 'ivpRK', 'fun', @arenstorf_rhs, ...
                     'tspan', linspace (0, period, 401), 'x0', x0, 'reference', x0);
  n = 64;
  u0 = allen_cahn_start (n);
  B = allen_cahn_diffusion (n);
  reference = ivpExpoU (B, 'allen_cahn_reaction', 0, 4, u0, 4, 1e-12, 4, 1e-13, 1);
  p(end+1) = struct ('name', 'Allen-Cahn', 'command', 'ivpExpoU', 'fun', {{B, @allen_cahn_reaction}}, ...
                     'tspan', [0, 0.5, 1, 2, 4], 'x0', u0, 'reference', reference);
  p(end+1) = struct ('name', 'Allen-Cahn', 'command', 'ivpExpo', 'fun', {{@allen_cahn_rhs, @allen_cahn_jacobian}}, ...
                     'tspan', [0, 0.5, 1, 2, 4], 'x0', u0, 'reference', reference);
  reference = ivpRK ('varying_rhs', 0, 10, [1; 0], 0.01, 1e-14, 10, 1e-13, 1);
  p(end+1) = struct ('name', 'varying coefficients', 'command', 'ivpExpoA', ...
                     'fun', {{@(t) varying_matrix(t), @(t) varying_forcing(t)}}, 'tspan', linspace (0, 10, 201), ...
                     'x0', [1; 0], 'reference', reference);
  reference = lsode_final ({@(x, t) vdp_rhs(t, x), @(x, t) vdp_jacobian(t, x)}, [2; 0], 2000, 1e-12, 1e-12, 1e5);
  p(end+1) = struct ('name', 'Van der Pol', 'command', 'ivpStiff', ...
                     'fun', {{@(t, x) vdp_rhs(t, x), @(t, x) vdp_jacobian(t, x), @vdp_time}}, 'tspan', linspace (0, 2000, 401), ...
                     'x0', [2; 0], 'reference', reference);
  p(end+1) = struct ('name', 'Van der Pol', 'command', 'ivpStiffA', ...
                     'fun', {{@vdp_autonomous, @vdp_autonomous_jacobian}}, 'tspan', linspace (0, 2000, 401), ...
                     'x0', [2; 0], 'reference', reference);
  p(end+1) = struct ('name', 'Robertson', 'command', 'ivpStiffA', ...
                     'fun', {{@robertson_rhs, @robertson_jacobian}}, 'tspan', [0, logspace(-5, log10 (40), 60)], ...
                     'x0', [1; 0; 0], 'reference', [0.7158270687193099; 0.9185534764557338e-05; 0.2841637457342867]);
end

% SPDX-License-Identifier: BSD-3-Clause
