function work_precision_plot (name, panels)
  % Draws one work-precision panel per element of PANELS (fields title,
  % solvers: a cell of names, runs: a cell of [error, seconds, ...] arrays, one
  % per solver) side by side, time against error at T on log scales, and saves
  % the figure as <name>.png (see save_picture).
  fig = new_figure ();
  columns = min (numel (panels), 2);
  panel_rows = ceil (numel (panels) / columns);
  markers = {'o-', 's-', 'd-', '^-', 'v-'};
  for k = 1:numel (panels)
    subplot (panel_rows, columns, k);
    for s = 1:numel (panels(k).solvers)
      runs = panels(k).runs{s};
      if (isempty (runs))
        continue;
      end
      runs = sortrows (runs, -1);
      loglog (runs(:, 1), 1e3 * runs(:, 2), markers{s}, 'linewidth', 1.5);
      hold on;
    end
    hold off;
    grid on;
    set (gca, 'xdir', 'reverse');   % more accurate to the right
    xlabel ('error at T'); ylabel ('time (ms)');
    title (panels(k).title);
    legend (panels(k).solvers, 'location', 'northwest', 'fontsize', 8);
    legend boxoff;
  end
  save_picture (fig, name, [560 * columns, 420 * panel_rows]);
end

% SPDX-License-Identifier: BSD-3-Clause
