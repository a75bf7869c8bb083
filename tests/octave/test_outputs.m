function test_outputs (built)
  % Output 1 (the state at T) and output 2 (the step to continue with) of
  % every built command on x' = -x, whose solution is X exp(-(t - T0)).
  tally = check ();
  for c = command_table (built)
    t0 = c.t0; t = t0 + 1; x = t0 + 2; h = t0 + 3; hmin = t0 + 4; hmax = t0 + 5; eps_at = t0 + 6;
    base = valid_inputs (c, 2);
    cases = {
      % what, {position, value, ...}, expected x(T) factor of X, expected output 2
      'T = T0 returns X and |H|', {t, 0, h, -0.25}, 1, 0.25
      'T < T0 turns H negative', {t0, 1, t, 0, h, 0.125}, exp(1), []
      'T > T0 turns a negative H positive', {h, -0.125}, exp(-1), []
      'a first step that reaches T returns the input H', {t, 0.5, h, -4, eps_at, 1e10, hmax, 1}, [], 4
    };
    for i = 1:rows (cases)
      args = base;
      change = cases{i, 2};
      for k = 1:2:numel (change)
        args{change{k}} = change{k+1};
      end
      [x1, h1] = feval (c.name, args{:});
      what = sprintf ('%s: %s', c.name, cases{i, 1});
      % 1e-6: a hundred units of the tolerance (1e-8) over a handful of steps.
      if (! isempty (cases{i, 3}))
        tally = check (tally, max (abs (x1 - args{x} * cases{i, 3})) <= 1e-6, '%s: x(T) = %s', what, mat2str (x1', 17));
      end
      if (! isempty (cases{i, 4}))
        tally = check (tally, h1 == cases{i, 4}, '%s: output 2 = %.17g, expected %.17g', what, h1, cases{i, 4});
      end
      tally = check (tally, ! (h1 == 0 || sign (h1) != sign (args{t} - args{t0}) && args{t} != args{t0}), ...
                 '%s: output 2 = %g has the wrong direction', what, h1);
    end

    % One output asked for: the same state.
    x_one = feval (c.name, base{:});
    [x_two, ~] = feval (c.name, base{:});
    tally = check (tally, isequal (x_one, x_two) && isequal (size (x_one), [2 1]), '%s: one output differs from two', c.name);

    % Continuing with output 2 as the next H gives what one call over the
    % whole interval gives, to the tolerance.
    [xa, ha] = feval (c.name, base{:});
    args = base; args{t0} = 1; args{t} = 2; args{x} = xa; args{h} = ha;
    xb = feval (c.name, args{:});
    % The same hundred units: continuing is as good as one call.
    tally = check (tally, max (abs (xb - base{x} * exp(-2))) <= 1e-6, '%s: continued integration is off: %s', c.name, mat2str (xb', 17));
  end

  % England's engine on x' = -x from 0 to 1 with H = 1: the cut first step is
  % rejected and halved, the second pass is cut at 0.5 and accepted, so
  % output 2 is 0.5, the step in force before that cut.
  if (ismember ('ivpRK', built))
    [~, h1] = ivpRK ('u_vec_tx', 0, 1, 1, 1, 0, 4, 5e-4, 1);
    tally = check (tally, h1 == 0.5, 'ivpRK: after a shortened final step, output 2 = %.17g, expected 0.5', h1);
  end
  report ('outputs', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
