function compare_corpus (file_a, file_b, shown)
  % compare_corpus (FILE_A, FILE_B) compares two corpus files of the same
  % calls (engine_corpus or command_corpus, run on two builds) line by line
  % and prints, per group of calls: how many are identical (every output bit
  % for bit, and for the engines the count of callback calls too), how
  % many changed outcome (success against failure, or another message), how
  % many failed in both with other outputs, and how many succeeded in both
  % with other bits: those that ended at the same T0, with the median and
  % largest distance of their states in units in the last place and the
  % largest relative one, and those that ended at another T0 (a step
  % accepted at another size). Lines at eps = 0, where only tries of exactly
  % no error pass, are grouped apart.
  % compare_corpus (FILE_A, FILE_B, SHOWN) also prints the first SHOWN
  % changes of outcome of each group.
  if nargin < 3
    shown = 0;
  end
  [keys_a, outs_a] = read_corpus (file_a);
  [keys_b, outs_b] = read_corpus (file_b);
  if ~isequal (keys_a, keys_b)
    error ('compare_corpus: the two files do not hold the same calls');
  end
  groups = {};
  stats = struct ('count', {}, 'same', {}, 'outcome', {}, 'failed', {}, 'ulps', {}, 'rel', {}, 'moved', {}, 'examples', {});
  for i = 1:numel (keys_a)
    g = group_of (keys_a{i});
    k = find (strcmp (groups, g), 1);
    if isempty (k)
      groups{end+1} = g;
      k = numel (groups);
      stats(k) = struct ('count', 0, 'same', 0, 'outcome', 0, 'failed', 0, 'ulps', [], 'rel', [], 'moved', 0, ...
                         'examples', {{}});
    end
    stats(k).count = stats(k).count + 1;
    if strcmp (outs_a{i}, outs_b{i})
      stats(k).same = stats(k).same + 1;
      continue;
    end
    a = outputs_of (outs_a{i});
    b = outputs_of (outs_b{i});
    if a.ok ~= b.ok || ~strcmp (a.error, b.error)
      stats(k).outcome = stats(k).outcome + 1;
      if numel (stats(k).examples) < shown
        stats(k).examples{end+1} = sprintf ('%s\n  a:%s\n  b:%s', keys_a{i}, outs_a{i}, outs_b{i});
      end
    elseif ~a.ok
      stats(k).failed = stats(k).failed + 1;
    else
      if ~strcmp (a.t0, b.t0)
        stats(k).moved = stats(k).moved + 1;
      else
        stats(k).ulps(end+1) = double (max (abs (ordinal (a.x) - ordinal (b.x))));
        stats(k).rel(end+1) = max (abs (a.x - b.x)) / max ([abs(a.x); realmin]);
      end
    end
  end
  fprintf ('%-28s %6s %6s %8s %7s %8s %10s %12s %9s %8s\n', 'group', 'calls', 'same', 'outcome', 'failed', ...
           'changed', 'med ulps', 'max ulps', 'max rel', 'other T0');
  for k = 1:numel (groups)
    s = stats(k);
    if isempty (s.ulps)
      fprintf ('%-28s %6d %6d %8d %7d %8d %10s %12s %9s %8d\n', groups{k}, s.count, s.same, s.outcome, s.failed, 0, ...
               '-', '-', '-', s.moved);
    else
      fprintf ('%-28s %6d %6d %8d %7d %8d %10.0f %12.0f %9.2g %8d\n', groups{k}, s.count, s.same, s.outcome, ...
               s.failed, numel (s.ulps), median (s.ulps), max (s.ulps), max (s.rel), s.moved);
    end
  end
  changed = sum (arrayfun (@(s) numel (s.ulps), stats));
  fprintf ('%d calls: %d identical, %d succeeded in both at the same T0 with other bits, %d at another T0, ', ...
           numel (keys_a), sum ([stats.same]), changed, sum ([stats.moved]));
  fprintf ('%d failed in both with other outputs, %d changed outcome\n', sum ([stats.failed]), sum ([stats.outcome]));
  for k = 1:numel (groups)
    for e = 1:numel (stats(k).examples)
      fprintf ('%s\n', stats(k).examples{e});
    end
  end
end

function [keys, outs] = read_corpus (file)
  text = fileread (file);
  lines = strsplit (strtrim (text), char (10));
  keys = cell (size (lines));
  outs = cell (size (lines));
  for i = 1:numel (lines)
    cut = strfind (lines{i}, ' |');
    keys{i} = lines{i}(1:cut(1)-1);
    outs{i} = lines{i}(cut(1)+2:end);
  end
end

function g = group_of (key)
  g = regexp (key, 'group=(\S+)', 'tokens', 'once');
  g = g{1};
  if ~isempty (strfind (key, 'eps=0000000000000000'))
    g = [g ' eps 0'];
  end
end

% The outputs of one line: a message, or the state (x=, bit patterns), the
% rest of the outputs as text, and whether the call or run succeeded.
function f = outputs_of (out)
  f = struct ('ok', false, 'error', '', 'x', [], 't0', '');
  out = strtrim (out);
  if strncmp (out, 'error:', 6)
    f.error = out;
    return;
  end
  cut = strfind (out, 'x=');
  t0 = regexp (out, 't0=(\S+)', 'tokens', 'once');   % the commands end at T
  if ~isempty (t0)
    f.t0 = t0{1};
  end
  digits = strsplit (strtrim (out(cut(1)+2:end)), ' ');
  f.x = hex2num (char (digits(:)));
  status = regexp (out, '(status|end)=(\d+)', 'tokens', 'once');
  f.ok = isempty (status) || strcmp (status{2}, '0');
end

% The position of a double on the line of all doubles (int64, exact), so
% that the distance of two is their difference in units in the last place.
function o = ordinal (x)
  o = typecast (x(:), 'int64');
  negative = o < 0;
  o(negative) = -(o(negative) - intmin ('int64'));
end

% SPDX-License-Identifier: BSD-3-Clause
