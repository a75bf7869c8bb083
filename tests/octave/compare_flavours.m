function compare_flavours (file_64, file_32)
  % The same problems integrated by both flavours: the same evaluation counts,
  % the same output 2 and states at T within a thousandth of the tolerance of
  % each other. The Rosenbrock engine's output 2 is the accepted step times a
  % factor of its error estimate, whose last bits follow the LU factorisation
  % that the two OpenBLAS builds round differently: within 1e-3 relative
  % (seen: 5e-5).
  a = load (file_64).results;
  b = load (file_32).results;
  tally = check ();
  printf ('| command | max difference at T / eps | output 2: relative difference | evaluations (64 / 32) |\n|---|---|---|---|\n');
  for i = 1:numel (a)
    name = a(i).name;
    units = max (abs (a(i).x - b(i).x) ./ max (1, abs (a(i).x))) / a(i).eps;
    h_difference = abs (a(i).h - b(i).h) / abs (a(i).h);
    printf ('| %s | %.2g | %.2g | %d / %d |\n', name, units, h_difference, a(i).evaluations, b(i).evaluations);
    tally = check (tally, units <= 1e-3, '%s: the states at T differ by %g tolerance units', name, units);
    tally = check (tally, a(i).evaluations == b(i).evaluations, '%s: %d evaluations in 64 bits, %d in 32', name, ...
                   a(i).evaluations, b(i).evaluations);
    h_allowed = 0;   % exact: the same operations in the same order
    if (strncmp (name, 'ivpStiff', 8))
      h_allowed = 1e-3;
    end
    tally = check (tally, h_difference <= h_allowed, '%s: output 2 differs by %g relative', name, h_difference);
  end
  report ('flavours', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
