function compare_flavours (file_64, file_32)
  % The same problems integrated by both flavours: states at T within a few
  % units of the tolerance of each other (both are within the tolerance of
  % the solution), output 2 and evaluation counts reported where they differ.
  a = load (file_64).results;
  b = load (file_32).results;
  failures = {};
  printf ('| command | max difference at T / eps | output 2 equal | evaluations (64 / 32) |\n|---|---|---|---|\n');
  for i = 1:rows (a)
    tol = a{i, 5};
    units = max (abs (a{i, 2} - b{i, 2}) ./ max (1, abs (a{i, 2}))) / tol;
    printf ('| %s | %.2g | %s | %d / %d |\n', a{i, 1}, units, mat2str (a{i, 3} == b{i, 3}), a{i, 4}, b{i, 4});
    if (! (units <= 10))
      failures{end+1} = sprintf ('%s: the flavours differ by %g tolerance units', a{i, 1}, units);
    end
  end
  report ('flavours', failures, rows (a));
end
