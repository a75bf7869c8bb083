function test_reproducers (built)
  % Calls that once gave a wrong answer as success, or never ended, each
  % with what it must give now: the state at T, or a clear message.
  tally = check ();
  u = eps / 2;
  half = -0.5 * eye (2);
  rob = [1; 0; 0];
  rober = [0.2083340149701255e-07; 0.8333360770334713e-13; 0.9999999791665050];
  rober_001 = [0.99960068268829427; 3.6450478878436286e-05; 0.00036286683282836345];
  rober_1e4 = [0.10730042853828324; 4.8001669725956262e-07; 0.89269909144501591];
  rober_40 = [0.7158270687193099; 0.9185534764557338e-05; 0.2841637457342867];
  t_unix = 1.7e9;                              % a Unix time in seconds
  fast = exp (-1000 * ((t_unix + 1e-2) - t_unix));  % x' = -1000 x over the interval t can make
  % A row a case, read as the fields what, command, inputs, expected and
  % tolerance. Expected: a message (char), messages of which any will do
  % (cell: whether a floor try at eps = 0 has an error of exactly zero
  % depends on the last bits of the flavour's OpenBLAS), or the state at T
  % (column) within the tolerance (relative to the solution's size: the
  % run's eps and some steps' worth of rounding).
  cases = {
    % A floor longer than what remains of the interval must not step past T.
    'floor past T, state only', 'ivpStiffA', {'u_vec_x', 'u_mat_x', 0, 1, [1; 2], 1, 1e308, 1, 1e-10, 1}, 'ivpStiffA failed to converge', []
    'floor past T, constant matrix', 'ivpExpoU', {half, 'rp_half', 0, 1, [1; 2], 1, 200, 1, 1e-10, 1}, 'ivpExpoU failed to converge', []
    % A NaN tolerance would accept every step.
    'eps NaN, England', 'ivpRK', {'plus', 0, 1, 1, 1, 1e-12, 1, NaN, 1}, 'Input #8 (eps) is NaN.', []
    'eps NaN, Lawson', 'ivpExpo', {'rp_square', 'rp_square_jac', 0, 0.9, 1, 1, 1e-12, 1, NaN, 1}, 'Input #9 (eps) is NaN.', []
    'P NaN', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 1, 1, 1, 0, 1, 1e-8, NaN}, 'Input #11 (P) is NaN.', []
    'Hmin NaN', 'ivpExpoA', {'rp_rough_a', 'rp_rough_b', 0, 1, 1, 1, NaN, 1, 1e-8, 1}, 'Input #7 (Hmin) is NaN.', []
    'Hmax NaN', 'ivpStiffA', {'u_vec_x', 'u_mat_x', 0, 1, 1, 1, 0, NaN, 1e-8, 1}, 'Input #8 (Hmax) is NaN.', []
    % Complex values were cut to their real parts.
    'complex result', 'ivpRK', {'rp_rotate', 0, 1, 1, 1, 1e-12, 1, 1e-8, 1}, 'Function ''rp_rotate'' must return real values', []
    'complex X', 'ivpRK', {'u_vec_tx', 0, 1, [1; 1i], 1, 1e-12, 1, 1e-8, 1}, 'Input #4 (X) is not real.', []
    'complex B', 'ivpExpoU', {[-1, 1i; 0, -1], 'rp_half', 0, 1, [1; 2], 1, 1e-12, 1, 1e-8, 1}, 'Input #1 (''B'') is not real.', []
    'complex T', 'ivpExpo', {'u_vec_tx', 'u_mat_tx', 0, 1 + 1i, 1, 1, 1e-12, 1, 1e-8, 1}, 'Input #4 (T) is not real.', []
    % Runs whose steps stopped growing and changing X never ended.
    'eps 0, rough forcing', 'ivpExpo', {'rp_rough', 'rp_rough_jac', 0, 1, 1, 1, 0, 1, 0, 1}, 'ivpExpo made no progress: the steps no longer change X (raise eps).', []
    'eps 1e-300, rough forcing', 'ivpExpo', {'rp_rough', 'rp_rough_jac', 0, 1, 1, 1, 0, 1, 1e-300, 1}, 'ivpExpo made no progress: the steps no longer change X (raise eps).', []
    'eps 4.9e-324, rough forcing', 'ivpExpo', {'rp_rough', 'rp_rough_jac', 0, 1, 1, 1, 0, 1, 4.9e-324, 1}, 'ivpExpo made no progress: the steps no longer change X (raise eps).', []
    'eps 0, A(t) x + b(t)', 'ivpExpoA', {'rp_rough_a', 'rp_rough_b', 0, 1, 1, 1, 0, 1, 0, 1}, 'ivpExpoA made no progress: the steps no longer change X (raise eps).', []
    'eps 1e-300, A(t) x + b(t)', 'ivpExpoA', {'rp_rough_a', 'rp_rough_b', 0, 1, 1, 1, 0, 1, 1e-300, 1}, 'ivpExpoA made no progress: the steps no longer change X (raise eps).', []
    'eps 0, floor steps accepted with no error', 'ivpExpoU', {half, 'rp_half', 0, 1, [1; 2], 1, 1e-12, 1, 0, 1}, {'ivpExpoU made no progress: the steps no longer change X (raise eps).', 'ivpExpoU failed to converge'}, []
    'eps 1e-17 finishes', 'ivpRK', {'u_vec_tx', 0, 1, 1, 1, 0, 1, 1e-17, 1}, exp(-1), 1e-14
    'Hmax 0 names Hmax', 'ivpRK', {'u_vec_tx', 0, 1, 1, 0.5, 1e-12, 0, 1, 1}, 'ivpRK made no progress: the step no longer changes T0 (raise Hmax).', []
    'T - T0 overflows, H infinite', 'ivpRK', {'u_vec_tx', -1e308, 1e308, 1, Inf, 0, Inf, 1e-6, 1}, 'ivpRK made no progress: the step no longer changes T0 (raise Hmin).', []
    % Stiff runs whose first steps are 1e-17 of the interval still finish,
    % against the reference of the test set for IVP solvers (Mazzia and
    % Magherini, problem ROBER at t = 1e11).
    'Robertson to 1e11', 'ivpStiff', {'robertson_t', 'robertson_t_jacobian', 'zero_time_derivative', 0, 1e11, rob, 1e-6, 0, 1e11, 1e-8, 1e-3}, rober, 1e-7
    'Robertson to 1e11, autonomous', 'ivpStiffA', {'robertson_rhs', 'robertson_jacobian', 0, 1e11, rob, 1e-6, 0, 1e11, 1e-8, 1e-3}, rober, 1e-7
    % Arrays of more than two dimensions passed as matrices.
    '3-d B', 'ivpExpoU', {ones(2, 1, 2), 'minus', 0, 1, [1; 1], 1, 1e-12, 1, 1e-10, 1}, 'Input #1 (''B'') is not square matrix.', []
    '3-d Jacobian', 'ivpExpo', {'u_vec_tx', 'rp_jac_3d', 0, 1, [1; 2], 1, 1e-12, 1, 1e-8, 1}, 'Function ''rp_jac_3d'' must return matrix of size 2 by 2', []
    % The Rosenbrock engine failed where the others pass.
    'zero state with P = 0', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 1, [0; 0], 1, 0, 1, 1e-10, 0}, [0; 0], 0
    'interval of 4.9e-324', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 4.9e-324, [1; 2], 1, 0, 1, 1e-10, 1}, [1; 2], 0
    'interval of -1e-310 from a tiny state', 'ivpStiffA', {'u_vec_x', 'u_mat_x', 0, -1e-310, [1e-310; 2], 1, 0, 1, 1e-10, 1}, [1e-310; 2], 4 * u
    % The Rosenbrock commands: a first step as long as the interval left
    % Robertson's y2 below its unstable equilibrium at loose eps, and the run
    % failed; states at T within 50 eps (the bound of the engine's scan,
    % rosenbrock_scan_test.cpp) of lsode's references at 1e-13. A Jacobian
    % entry of Inf froze its component; f near the largest double with
    % Hmin = 0 never ended; a state near it overflows the stages (the help
    % says so).
    'Robertson, first step the interval, eps 1e-3', 'ivpStiff', {'robertson_t', 'robertson_t_jacobian', 'zero_time_derivative', 0, 0.01, rob, 0.01, 1e-14, 0.01, 1e-3, 1e-3}, rober_001, 50 * 1e-3
    'Robertson to 1e4, first step the interval, eps 1e-2', 'ivpStiffA', {'robertson_rhs', 'robertson_jacobian', 0, 1e4, rob, 1e4, 1e-14, 1e4, 1e-2, 1}, rober_1e4, 50 * 1e-2
    'infinite Jacobian entry', 'ivpStiff', {'u_vec_tx', 'rp_jac_inf', 'zero_time_derivative', 0, 1, [1; 2], 1, 0, 1, 1e-10, 1}, 'ivpStiff failed to converge', []
    'f near the largest double, Hmin 0', 'ivpStiff', {'rp_near_overflow', 'zero_time_derivative', 'zero_time_derivative', 0, 1, 1, 1, 0, 1, 1e-10, 1}, 'ivpStiff failed to converge', []
    'state near the largest double', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 1, [1e308; -1e308], 1, 0, 1, 1e-10, 1}, 'ivpStiff failed to converge', []
    'state near the largest double, autonomous', 'ivpStiffA', {'u_vec_x', 'u_mat_x', 0, 1, [1e308; -1e308], 1, 0, 1, 1e-10, 1}, 'ivpStiffA failed to converge', []
    % The state advanced by the step, T0 by what t could make of it: from
    % t0 = 1e15 (where 0.3 rounds to 0.25) the answers were 3% to 14% off.
    'x'' = -x from 1e15, England', 'ivpRK', {'u_vec_tx', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    'x'' = -x from 1e15, Lawson', 'ivpExpo', {'u_vec_tx', 'u_mat_tx', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    'x'' = -x from 1e15, A(t) x + b(t)', 'ivpExpoA', {'rp_rough_a', 'rp_zero_b', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    'x'' = -x from 1e15, constant matrix', 'ivpExpoU', {0, 'u_vec_tx', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    'x'' = -x from 1e15, Rosenbrock', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    'x'' = -x from 1e15, state only', 'ivpStiffA', {'u_vec_x', 'u_mat_x', 1e15, 1e15 + 1, 1, 0.3, 0, 1, 1e-4, 1}, exp(-1), 1e-4
    % From a Unix time, as accurate as from 0 (8.5e-3 and 2e-4 off before).
    'x'' = -1000 x from a Unix time, England', 'ivpRK', {'rp_fast', t_unix, t_unix + 1e-2, 1, 1e-3, 0, 1, 1e-10, 1}, fast, 1e-6
    'x'' = -1000 x from a Unix time, Rosenbrock', 'ivpStiff', {'rp_fast', 'rp_fast_jac', 'zero_time_derivative', t_unix, t_unix + 1e-2, 1, 1e-3, 0, 1, 1e-10, 1}, fast, 1e-6
    'x'' = -1000 x from a Unix time, exact steps', 'ivpExpoU', {-1000, 'zero_time_derivative', t_unix, t_unix + 1e-2, 1, 1e-3, 0, 1, 1e-10, 1}, fast, 64 * u
    % Steps that grow, and a state at rest, are progress.
    'a step that doubles from the least subnormal, England', 'ivpRK', {'u_vec_tx', 0, 1, [1; 2], 4.9e-324, 0, 1, 1e-10, 1}, exp(-1) * [1; 2], 1e-10
    'a step that doubles from the least subnormal, Lawson', 'ivpExpo', {'u_vec_tx', 'u_mat_tx', 0, 1, [1; 2], 4.9e-324, 0, 1, 1e-10, 1}, exp(-1) * [1; 2], 1e-10
    'a state at rest over 1e308, England', 'ivpRK', {'zero_time_derivative', 0, 1e308, [0; 0], 1, 1e-12, Inf, 1e-10, 1}, [0; 0], 0
    'a state at rest over 1e308, constant matrix', 'ivpExpoU', {zeros(2), 'zero_time_derivative', 0, 1e308, [0; 0], 1, 1e-12, Inf, 1e-10, 1}, [0; 0], 0
    % A NaN step was taken as given.
    'H NaN, England', 'ivpRK', {'u_vec_tx', 0, 1, 1, NaN, 1e-12, 1, 1e-8, 1}, 'Input #5 (H) is NaN.', []
    'H NaN, Lawson', 'ivpExpo', {'u_vec_tx', 'u_mat_tx', 0, 1, 1, NaN, 1e-12, 1, 1e-8, 1}, 'Input #6 (H) is NaN.', []
    'H NaN, Rosenbrock', 'ivpStiff', {'u_vec_tx', 'u_mat_tx', 'zero_time_derivative', 0, 1, 1, NaN, 1e-12, 1, 1e-8, 1}, 'Input #7 (H) is NaN.', []
    % Nothing to integrate: X as given, also at eps = 0.
    'T = T0 with eps 0', 'ivpRK', {'u_vec_tx', 0, 0, [1; 2], 0, 0, 0, 0, 0}, [1; 2], 0
    % An H above Hmax is tried as given (the help says so): the first step,
    % of 1, passes over the pulse; lowered with Hmax, H finds it.
    'H above Hmax passes over a pulse', 'ivpRK', {'rp_pulse', 0, 1, 0, 1, 0, 1e-3, 1e-6, 1}, 0, 0
    'H lowered with Hmax finds the pulse', 'ivpRK', {'rp_pulse', 0, 1, 0, 1e-3, 0, 1e-3, 1e-6, 1}, 1, 1e-6
  };
  cases = cell2struct (cases, {'what', 'command', 'inputs', 'expected', 'tolerance'}, 2)';
  for c = cases(ismember ({cases.command}, built))
    label = sprintf ('%s: %s', c.command, c.what);
    if (ischar (c.expected) || iscell (c.expected))
      messages = cellfun (@(m) [c.command ': ' m], cellstr (c.expected), 'UniformOutput', false);
      tally = expect_error (tally, label, messages, 1, c.command, c.inputs);
      continue;
    end
    try
      got = feval (c.command, c.inputs{:});
      error_at_t = max (abs (got - c.expected)) / max (abs (c.expected));
      tally = check (tally, error_at_t <= c.tolerance || (c.tolerance == 0 && isequal (got, c.expected)), ...
                     '%s: %s, expected %s', label, mat2str (got', 10), mat2str (c.expected', 10));
    catch err
      tally = check (tally, false, '%s: %s', label, err.message);
    end
  end
  % ivpSolve's defaults on Robertson at Eps = 1e-3 stopped with "made no
  % progress" (the same first step), against the test set's reference at 40.
  if (ismember ('ivpStiff', built))
    try
      [~, X] = ivpSolve ('ivpStiff', {@robertson_t, @robertson_t_jacobian, @zero_time_derivative}, [0 40], rob, 'Eps', 1e-3);
      tally = check (tally, max (abs (X(end, :)' - rober_40)) <= 50 * 1e-3, 'ivpSolve, Robertson at Eps 1e-3: %s', ...
                     mat2str (X(end, :), 10));
    catch err
      tally = check (tally, false, 'ivpSolve, Robertson at Eps 1e-3: %s', err.message);
    end
  end
  report ('reproducers', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
