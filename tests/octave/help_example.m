function [code, found] = help_example (text)
  % The example of a help text: its indented lines after the "Example"
  % caption, as one string. found: whether the text has that caption.
  lines = strsplit (text, "\n");
  start = find (strncmp (strtrim (lines), 'Example', 7), 1);
  found = ! isempty (start);
  code = {};
  for i = start+1:numel (lines)   % none when there is no caption
    if (strncmp (lines{i}, '   ', 3))
      code{end+1} = lines{i};
    elseif (! isempty (code))
      break;
    end
  end
  code = strjoin (code, "\n");
end

% SPDX-License-Identifier: BSD-3-Clause
