function compare_corpus (file_a, file_b, shown)
  % compare_corpus (FILE_A, FILE_B) compares two corpus files of the same
  % calls (engine_corpus or command_corpus, run on two builds) line by line
  % and prints, for each group of calls in which some differ in more than
  % the identifiers of their messages, how many are:
  %   same      identical: every output bit for bit, the same counts of
  %             calls of each user function, the same message
  %   outcome   success in one and failure in the other, another status or
  %             end of the run, another message text, outputs of other
  %             sizes, or another number of passes of a run
  %   id        a message under another identifier (a build without
  %             identifiers against one with them differs only here)
  %   counts    other counts of calls of the user functions
  %   failed    failed in both, with other outputs
  %   changed   succeeded in both at the same T0 with other bits: the median
  %             and largest distance of the outputs (the state and the step)
  %             in units in the last place, and the largest relative one
  %   other T0  succeeded in both, ended at another T0 (engine calls)
  % A call counts in every column that applies. Lines at eps = 0, where only
  % tries of exactly no error pass, are grouped apart.
  % compare_corpus (FILE_A, FILE_B, SHOWN) also prints the first SHOWN lines
  % of each group that differ in more than their identifiers.
  if nargin < 3
    shown = 0;
  end
  [keys_a, outs_a] = read_corpus (file_a);
  [keys_b, outs_b] = read_corpus (file_b);
  if ~isequal (keys_a, keys_b)
    error ('compare_corpus: the two files do not hold the same calls');
  end
  groups = {};
  stats = struct ('count', {}, 'same', {}, 'outcome', {}, 'id', {}, 'id_only', {}, 'counts', {}, 'failed', {}, ...
                  'ulps', {}, 'rel', {}, 'moved', {}, 'examples', {});
  ids = {};
  for i = 1:numel (keys_a)
    g = group_of (keys_a{i});
    k = find (strcmp (groups, g), 1);
    if isempty (k)
      groups{end+1} = g;
      k = numel (groups);
      stats(k) = struct ('count', 0, 'same', 0, 'outcome', 0, 'id', 0, 'id_only', 0, 'counts', 0, 'failed', 0, ...
                         'ulps', [], 'rel', [], 'moved', 0, 'examples', {{}});
    end
    s = stats(k);
    s.count = s.count + 1;
    if strcmp (outs_a{i}, outs_b{i})
      s.same = s.same + 1;
      stats(k) = s;
      continue;
    end
    a = outputs_of (outs_a{i});
    b = outputs_of (outs_b{i});
    other = false;
    if a.message && b.message && ~strcmp (a.id, b.id)
      s.id = s.id + 1;
      ids{end+1} = sprintf ('[%s] -> [%s]', a.id, b.id);
    end
    if ~strcmp (a.calls, b.calls)
      s.counts = s.counts + 1;
      other = true;
    end
    if a.ok ~= b.ok || ~strcmp (a.status, b.status) || ~strcmp (a.error, b.error) || numel (a.v) ~= numel (b.v)
      s.outcome = s.outcome + 1;
      other = true;
    elseif ~isequal (typecast (a.v, 'uint64'), typecast (b.v, 'uint64'))
      other = true;
      if ~a.ok
        s.failed = s.failed + 1;
      elseif ~strcmp (a.t0, b.t0)
        s.moved = s.moved + 1;
      else
        s.ulps(end+1) = double (max (abs (ordinal (a.v) - ordinal (b.v))));
        s.rel(end+1) = max (abs (a.v - b.v) ./ max (abs (a.v), realmin));
      end
    end
    if ~other && (~a.message || strcmp (a.id, b.id))
      s.outcome = s.outcome + 1;   % another difference of the line (the number of passes)
      other = true;
    end
    if ~other
      s.id_only = s.id_only + 1;
    end
    if other && numel (s.examples) < shown
      s.examples{end+1} = sprintf ('%s\n  a:%s\n  b:%s', keys_a{i}, outs_a{i}, outs_b{i});
    end
    stats(k) = s;
  end
  differ = find ([stats.same] + [stats.id_only] < [stats.count]);
  if ~isempty (differ)
    fprintf ('%-28s %6s %6s %8s %6s %7s %7s %8s %9s %9s %9s %8s\n', 'group', 'calls', 'same', 'outcome', 'id', ...
             'counts', 'failed', 'changed', 'med ulps', 'max ulps', 'max rel', 'other T0');
  end
  for k = differ
    s = stats(k);
    spread = {'-', '-', '-'};
    if ~isempty (s.ulps)
      spread = {sprintf('%.0f', median (s.ulps)), sprintf('%.0f', max (s.ulps)), sprintf('%.2g', max (s.rel))};
    end
    fprintf ('%-28s %6d %6d %8d %6d %7d %7d %8d %9s %9s %9s %8d\n', groups{k}, s.count, s.same, s.outcome, s.id, ...
             s.counts, s.failed, numel (s.ulps), spread{:}, s.moved);
  end
  fprintf ('%d calls in %d groups, %d groups alike but for identifiers\n', numel (keys_a), numel (groups), ...
           numel (groups) - numel (differ));
  fprintf ('%d calls identical, %d differ only in the identifier of their message; ', sum ([stats.same]), ...
           sum ([stats.id_only]));
  fprintf ('%d with another outcome or message text, %d another identifier, ', sum ([stats.outcome]), ...
           sum ([stats.id]));
  fprintf ('%d other counts of calls, %d failed in both with other outputs, ', sum ([stats.counts]), ...
           sum ([stats.failed]));
  fprintf ('%d succeeded in both at the same T0 with other bits, %d at another T0\n', ...
           sum (arrayfun (@(s) numel (s.ulps), stats)), sum ([stats.moved]));
  [kinds, ~, which] = unique (ids);
  for k = 1:numel (kinds)
    fprintf ('  identifier %s: %d\n', kinds{k}, sum (which == k));
  end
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

% The outputs of one line: the counts of calls, a message (identifier and
% text), or the outputs as doubles (the step, then the state), where the
% run ended, and whether the call or run succeeded.
function f = outputs_of (out)
  f = struct ('ok', false, 'status', '', 'calls', '', 'message', false, 'id', '', 'error', '', 'v', zeros (0, 1), ...
              't0', '');
  calls = regexp (out, 'calls=(\S*)', 'tokens', 'once');
  if ~isempty (calls)
    f.calls = calls{1};
  end
  message = regexp (out, ' error \[([^\]]*)\] (.*)$', 'tokens', 'once');
  if ~isempty (message)
    f.message = true;
    f.id = message{1};
    f.error = message{2};
    return;
  end
  t0 = regexp (out, ' t0=(\S+)', 'tokens', 'once');   % the commands end at T
  if ~isempty (t0)
    f.t0 = t0{1};
  end
  h = regexp (out, ' h=(\S*)', 'tokens', 'once');
  x = regexp (out, ' x=(.*)$', 'tokens', 'once');
  digits = strsplit (strtrim ([h{:} ' ' x{:}]), ' ');
  digits = digits(~cellfun ('isempty', digits));
  if ~isempty (digits)
    f.v = reshape (hex2num (char (digits(:))), [], 1);
  end
  status = regexp (out, '(status|end)=(\d+)', 'tokens', 'once');
  if ~isempty (status)
    f.status = status{2};
  end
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
