function report (suite, tally)
  % Ends a suite from its TALLY (check): prints how many checks ran and
  % how many failed (each failure was printed as it happened), and raises an
  % error if any did.
  if (isempty (tally.failures))
    printf ('%s: %d checks passed\n', suite, tally.count);
    return;
  end
  printf ('%s: %d of %d checks failed\n', suite, numel (tally.failures), tally.count);
  error ('%s failed', suite);
end

% SPDX-License-Identifier: BSD-3-Clause
