% SPDX-License-Identifier: BSD-3-Clause
function extension_local (cases)
  % Where the extensions' error between steps comes from, on the rows of
  % pairs_versus where it is 10 to 60 times the error at the steps (SRKTS5 on
  % the rigid body, SRKDP8 on Van der Pol), beside SRKVN9 on the same: each
  % run's errors split into the global ones (against the reference, as
  % pairs_versus measures them) and the local ones, against the solution
  % through each step's own start (SRKVN9 at RelTol 1e-15, AbsTol 1e-17 from
  % (t_n, x_n) over the step, in steps of at most an eighth of it): the
  % step's local error at its end, and the extension's inside it. All in
  % units of the tolerance (RelTol = AbsTol = tol). CASES: rows of {problem
  % number in pair_problems, pair, tolerances}; default the two above.
  if (nargin < 1)
    cases = {2, 'SRKTS5', 10 .^ -(6:13); 5, 'SRKDP8', 10 .^ -(6:13); ...
             2, 'SRKVN9', 10 .^ -(6:13); 5, 'SRKVN9', 10 .^ -(6:13)};
  end
  problems = pair_problems ();
  printf ('| problem | pair | tol | steps | at the steps | between | between / at the steps | local, at the step ends | local, between |\n');
  printf ('|---|---|---|---|---|---|---|---|---|\n');
  for c = 1:rows (cases)
    p = problems(cases{c, 1});
    m = cases{c, 2};
    T = p.t_end;
    grid = linspace (0, T, 2001);
    [~, ~, G] = rk_pair ('SRKDP8', p.rhs, [0, T], p.x0, 1e-14, 1e-16, T * 1e-4, grid, T / 4000);
    for tol = cases{c, 3}
      [~, ~, Y, ts, Xs] = rk_pair (m, p.rhs, [0, T], p.x0, tol, tol, 0, grid);
      [~, ~, R] = rk_pair ('SRKDP8', p.rhs, [0, T], p.x0, 1e-14, 1e-16, T * 1e-4, ts(2:end - 1), T / 4000);
      at_steps = max (max (abs (Xs(:, 2:end - 1) - R)));
      between = max (max (abs (Y - G)));
      local_end = 0;
      local_between = 0;
      for n = 1:numel (ts) - 1
        inside = grid(grid > ts(n) & grid < ts(n + 1));
        span = ts(n + 1) - ts(n);
        [x_end, ~, L] = rk_pair ('SRKVN9', p.rhs, [ts(n), ts(n + 1)], Xs(:, n), 1e-15, 1e-17, span / 8, ...
                                 inside, span / 8);
        local_end = max (local_end, max (abs (Xs(:, n + 1) - x_end)));
        if (! isempty (inside))
          in_run = grid > ts(n) & grid < ts(n + 1);
          local_between = max (local_between, max (max (abs (Y(:, in_run) - L))));
        end
      end
      printf ('| %s | %s | %.0e | %d | %.2g | %.2g | %.2g | %.2g | %.2g |\n', p.name, m, tol, numel (ts) - 1, ...
              at_steps / tol, between / tol, between / at_steps, local_end / tol, local_between / tol);
    end
  end
end
