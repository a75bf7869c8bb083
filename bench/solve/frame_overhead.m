function rows = frame_overhead ()
  % The cost of ivpRK beside the user-function calls it cannot avoid: its
  % wall time against that of call_loop making the same number of calls of
  % the same function, measured side by side.
  global IVP_COUNTED IVP_COUNTS
  eps_tol = 1e-8;
  rows = {};
  printf ('\n| problem | N | evaluations | ivpRK (ms) | calls alone (ms) | ratio |\n|---|---|---|---|---|---|\n');
  for p = bench_problems ()
    args = {p.x0, p.t_end / 10, 1e-12, p.t_end, eps_tol, 1};
    IVP_COUNTED = struct ('f', p.rhs);
    IVP_COUNTS = struct ('f', 0);
    x = ivpRK ('counted', 0, p.t_end, args{:});
    calls = IVP_COUNTS.f;
    command = median_time (@() ivpRK (p.rhs, 0, p.t_end, args{:}), 11);
    alone = median_time (@() call_loop (p.rhs, calls, 0, p.x0), 11);
    printf ('| %s | %d | %d | %.1f | %.1f | %.3f |\n', p.name, numel (p.x0), calls, ...
            1e3 * command, 1e3 * alone, command / alone);
    rows(end+1, :) = {p.name, numel(p.x0), calls, command, alone};
  end
end

% SPDX-License-Identifier: BSD-3-Clause
