% The Arenstorf orbit with ivpRK: a periodic orbit of a light satellite
% around the Earth and the Moon, integrated over one period interval by
% interval, each call continuing with the step the previous one returned.
% After one period the satellite is back where it started.

period = 17.0652165601579625588917206249;
x0 = [0.994; 0; 0; -2.00158510637908252240537862224];
eps_tol = 1e-10;
intervals = 400;
tout = linspace (0, period, intervals + 1);

x = x0;
h = period;                 % a generous start: the command halves it as needed
path = zeros (4, intervals + 1);
path(:, 1) = x0;
tic;
for k = 2:numel (tout)
  [x, h] = ivpRK ('arenstorf_rhs', tout(k-1), tout(k), x, h, 1e-12, 1, eps_tol, 1);
  path(:, k) = x;
end
seconds = toc;

printf ('Arenstorf orbit over one period with ivpRK (eps = %g, %d intervals)\n', eps_tol, intervals);
printf ('  %-10s %22s %22s\n', 'component', 'x(T)', 'known answer');
names = {'y1', 'y2', 'y1''', 'y2'''};
for i = 1:4
  printf ('  %-10s %22.15f %22.15f\n', names{i}, x(i), x0(i));
end
printf ('  max error %.3e, %.1f ms\n', max (abs (x - x0)), 1e3 * seconds);

mu = 0.012277471;
fig = new_figure ();
plot (path(1, :), path(2, :), 'b-', -mu, 0, 'ko', 1 - mu, 0, 'k.');
axis equal;
xlabel ('y_1'); ylabel ('y_2');
legend ('satellite', 'Earth', 'Moon', 'location', 'southwest');
title ('Arenstorf orbit, one period with ivpRK');
save_picture (fig, 'arenstorf');
