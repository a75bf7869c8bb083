function test_accuracy (built)
  % Each built command against problems with known solutions: the error at T
  % falls as eps falls and stays within a band of tolerance units.
  failures = {};
  checks = 0;
  if (ismember ('ivpRK', built))
    % An eccentric Kepler orbit (e = 0.5) returns to its start after 2 pi.
    e = 0.5;
    x0 = [1 - e; 0; 0; sqrt((1 + e) / (1 - e))];
    previous = Inf;
    for tol = 10 .^ (-4:-1:-12)
      x = ivpRK ('u_kepler', 0, 2 * pi, x0, 1, 1e-14, 1, tol, 1);
      err = max (abs (x - x0));
      checks += 1;
      if (! (err < previous && err < 500 * tol))
        failures{end+1} = sprintf ('ivpRK, Kepler: eps = %g gives error %g (previous %g)', tol, err, previous);
      end
      previous = err;
    end
  end
  report ('accuracy', failures, checks);
end
