function versus_expm ()
  % The engine's matrix exponential against Octave's expm on the same
  % matrices (random, 1-norm around the given size): relative 1-norm error
  % against a long-double reference over 30 matrices per row (N <= 16), and
  % median times for N = 2 to 512.
  randn ('seed', 1);
  printf ('\n| N | norm | error, ours: median / max | error, expm: median / max |\n|---|---|---|---|\n');
  for n = [2 4 8 16]
    for scale = [0.5, 5, 20, 60]
      ours = []; theirs = [];
      for k = 1:30
        A = scale * randn (n) / sqrt (n);
        ref = matexp_mex (A, 'reference');
        ours(end+1) = norm (matexp_mex (A) - ref, 1) / norm (ref, 1);
        theirs(end+1) = norm (expm (A) - ref, 1) / norm (ref, 1);
      end
      printf ('| %d | %g | %.1e / %.1e | %.1e / %.1e |\n', n, scale, median (ours), max (ours), ...
              median (theirs), max (theirs));
    end
  end
  printf ('\n| N | ours (ms) | expm (ms) | speed-up |\n|---|---|---|---|\n');
  for n = [2 4 8 16 32 64 128 256 512]
    A = 5 * randn (n) / sqrt (n);
    repeats = max (3, round (4000 / n^2));
    t_ours = median_time (@() matexp_mex (A), repeats);
    t_theirs = median_time (@() expm (A), repeats);
    printf ('| %d | %.3f | %.3f | %.1fx |\n', n, 1e3 * t_ours, 1e3 * t_theirs, t_theirs / t_ours);
  end
end
