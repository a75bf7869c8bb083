function compare_lines (before, after)
  % Sets two runs of "rosenbrock_tables lines" (files, one built before a
  % change of the engine and one after) side by side, problem by problem:
  % the runs whose result changed, the evaluations at the same eps, and the
  % evaluations of each new run over those the old line needs for the same
  % error at T (log-log between the two old runs that bracket it, as the
  % tables of rosenbrock_tables.cpp read them), with the geometric mean.
  [names, old] = read_lines (before);
  [~, new] = read_lines (after);
  fprintf ('| problem | runs changed | evaluations, same eps | same error at T: range | geometric mean |\n');
  fprintf ('|---|---|---|---|---|\n');
  for k = 1:numel (names)
    o = old{k};
    n = new{k};
    changed = sum (any (o(:, 2:3) ~= n(:, 2:3), 2));
    same_eps = n(:, 3) ./ o(:, 3);
    ratio = arrayfun (@(i) n(i, 3) / evaluations_at (o, n(i, 2)), 1:size (n, 1));
    ratio = ratio(isfinite (ratio));
    fprintf ('| %s | %d of %d | %.2f to %.2f | %.2f to %.2f | %.3f |\n', names{k}, changed, size (o, 1), ...
             min (same_eps), max (same_eps), min (ratio), max (ratio), exp (mean (log (ratio))));
  end
end

function [names, lines] = read_lines (file)
  runs = strsplit (strtrim (fileread (file)), char (10));
  names = {};
  lines = {};
  for i = 1:numel (runs)
    fields = strsplit (runs{i}, '|');
    k = find (strcmp (names, fields{1}));
    if isempty (k)
      names{end + 1} = fields{1};
      lines{end + 1} = zeros (0, 3);
      k = numel (names);
    end
    line = lines{k};
    line(end + 1, :) = str2double (fields(2:4));
    lines{k} = line;
  end
end

function n = evaluations_at (line, target)
  line = line(line(:, 2) > 0, :);
  [~, order] = sort (line(:, 2), 'descend');
  line = line(order, :);
  k = find (line(:, 2) <= target, 1);
  if isempty (k)
    n = NaN;
  elseif k == 1
    n = line(1, 3);
  else
    w = (log (target) - log (line(k - 1, 2))) / (log (line(k, 2)) - log (line(k - 1, 2)));
    n = exp (log (line(k - 1, 3)) + w * (log (line(k, 3)) - log (line(k - 1, 3))));
  end
end

% SPDX-License-Identifier: BSD-3-Clause
