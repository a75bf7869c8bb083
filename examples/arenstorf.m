% The Arenstorf orbit with ivpRK: a periodic orbit of a light satellite
% around the Earth and the Moon, integrated over one period on a grid of 400
% output times. After one period the satellite is back where it started.
% ivpSolve does it in one call; the loop below does the same with the bare
% command, interval by interval, each call continuing with the step the
% previous one returned.

[x0, period] = arenstorf_orbit ();
eps_tol = 1e-10;
intervals = 400;
tout = linspace (0, period, intervals + 1);

tic;
[t, X] = ivpSolve ('ivpRK', @arenstorf_rhs, tout, x0, 'Eps', eps_tol);
seconds = toc;

x = x0;
h = period;                 % a generous start: the command halves it as needed
tic;
for k = 2:numel (tout)
  [x, h] = ivpRK ('arenstorf_rhs', tout(k-1), tout(k), x, h, 1e-12, period, eps_tol, 1);
end
seconds_loop = toc;

fprintf ('Arenstorf orbit over one period with ivpRK (eps = %g, %d intervals)\n', eps_tol, intervals);
fprintf ('  %-10s %22s %22s\n', 'component', 'x(T)', 'known answer');
names = {'y1', 'y2', 'y1''', 'y2'''};
for i = 1:4
  fprintf ('  %-10s %22.15f %22.15f\n', names{i}, X(end, i), x0(i));
end
fprintf ('  ivpSolve: max error %.3e, %.1f ms\n', max (abs (X(end, :)' - x0)), 1e3 * seconds);
fprintf ('  bare ivpRK loop: max error %.3e, %.1f ms\n', max (abs (x - x0)), 1e3 * seconds_loop);

mu = 0.012277471;
fig = new_figure ();
plot (X(:, 1), X(:, 2), 'b-', -mu, 0, 'ko', 1 - mu, 0, 'k.');
axis equal;
xlabel ('y_1'); ylabel ('y_2');
legend ('satellite', 'Earth', 'Moon', 'location', 'southwest');
title ('Arenstorf orbit, one period with ivpRK');
save_picture (fig, 'arenstorf');

% SPDX-License-Identifier: BSD-3-Clause
