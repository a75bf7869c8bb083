function versus_expm ()
  % The engine's matrix exponential against Octave's expm on the same
  % matrices: relative 1-norm errors against the long-double reference of
  % matexp_mex (closed forms and Parlett's recurrence where they apply,
  % measured below a unit of roundoff), on matrices with exact exponentials,
  % on random matrices (1-norm around the given size, 30 per row, N <= 16)
  % and on random triangular ones; then median times for N = 2 to 512.
  [names, matrices] = exact_cases ();
  fprintf ('\n| matrix | N | error, ours | error, expm |\n|---|---|---|---|\n');
  for k = 1:numel (names)
    A = matrices{k};
    fprintf ('| %s | %d | %.1e | %.1e |\n', names{k}, size (A, 1), relative_error (matexp_mex (A), A), ...
             relative_error (expm (A), A));
  end

  randn ('seed', 1);
  fprintf ('\n| N | norm | error, ours: median / max | error, expm: median / max |\n|---|---|---|---|\n');
  for n = [2 4 8 16]
    for scale = [0.5, 5, 20, 60]
      error_row (n, scale, @() scale * randn (n) / sqrt (n));
    end
  end

  % Triangular, as in a chain of decays: diagonal -1, -2, ..., -N, random
  % entries of the given size above it.
  randn ('seed', 2);
  fprintf ('\n| N | above the diagonal | error, ours: median / max | error, expm: median / max |\n|---|---|---|---|\n');
  for n = [4 8 16]
    for scale = [1 10]
      error_row (n, scale, @() diag (-(1:n)) + triu (scale * randn (n), 1));
    end
  end

  randn ('seed', 3);
  fprintf ('\n| N | ours (ms) | expm (ms) | speed-up |\n|---|---|---|---|\n');
  for n = [2 4 8 16 32 64 128 256 512]
    A = 5 * randn (n) / sqrt (n);
    repeats = max (3, round (4000 / n^2));
    t_ours = median_time (@() matexp_mex (A), repeats);
    t_theirs = median_time (@() expm (A), repeats);
    fprintf ('| %d | %.3f | %.3f | %.1fx |\n', n, 1e3 * t_ours, 1e3 * t_theirs, t_theirs / t_ours);
  end
end

function error_row (n, scale, random_matrix)
  % Median and largest error of both over 30 matrices drawn by random_matrix.
  ours = zeros (1, 30); theirs = zeros (1, 30);
  for k = 1:30
    A = random_matrix ();
    ours(k) = relative_error (matexp_mex (A), A);
    theirs(k) = relative_error (expm (A), A);
  end
  fprintf ('| %d | %g | %.1e / %.1e | %.1e / %.1e |\n', n, scale, median (ours), max (ours), ...
           median (theirs), max (theirs));
end

function e = relative_error (X, A)
  % ||X - exp(A)||_1 / ||exp(A)||_1, with exp(A) = E + R to beyond double.
  [E, R] = matexp_mex (A, 'reference');
  e = norm ((X - E) - R, 1) / norm (E, 1);
end

function [names, matrices] = exact_cases ()
  % 2-by-2 matrices (ours in closed form) and triangular ones (ours keeps
  % the exact diagonal and superdiagonal through the squaring).
  l = 0.5 + 2^-30;
  T = [1 1e4 1e4; 0 2 1e4; 0 0 -3];
  names = {'Moler and Van Loan, eigenvalues -1, -17', 'eigenvalues -30, 0.25', ...
           'nearly equal eigenvalues 0.5, 0.5 + 2^-30', 'rotation by 30 radians', ...
           'non-normal, eigenvalues 1 +- 20i', 'triangular, eigenvalues -1, -20', ...
           'non-normal upper triangular', 'the same, lower triangular', 'decay chain (lower bidiagonal)'};
  matrices = {[-49 24; -64 31], [60.75 -45.375; 121 -90.5], [3*l-1, 1.5*(0.5-l); 4*l-2, 1.5-2*l], ...
              [0 -30; 30 0], [1 -400; 1 1], [-1 1e4; 0 -20], T, T', diag(-(1:8)) + diag(1:7, -1)};
end

% SPDX-License-Identifier: BSD-3-Clause
