function cmds = command_table (built)
  % The six commands as their callers see them: inputs in order, user
  % functions with valid stand-ins, and the texts of their count messages.
  % Only the commands named in BUILT are returned.
  % Written apart from the commands' own tables (gateway/commands/commands.h),
  % from which the modules, ivpSolve and the build are made: an independent
  % account to test them against, never generated from them.
  c = {};
  c{end+1} = cmd ('ivpStiff', 'ivpStiff', {'''F''', 'vec_tx'; '''FJ''', 'mat_tx'; '''FT''', 'vec_t0'}, false, ' by ');
  c{end+1} = cmd ('ivpExpo', 'ivpExpo', {'''F''', 'vec_tx'; '''FJ''', 'mat_tx'}, false, ' by ');
  c{end+1} = cmd ('ivpStiffA', 'ivpStiff', {'''F''', 'vec_x'; '''FJ''', 'mat_x'}, false, ' by ');
  c{end+1} = cmd ('ivpExpoA', 'ivpExpoA', {'''FA''', 'mat_t'; '''FI''', 'vec_t'}, false, 'x');
  c{end+1} = cmd ('ivpExpoU', 'ivpExpoU', {'''FU''', 'vec_t0'}, true, '');
  c{end+1} = cmd ('ivpRK', 'ivpRK', {'''F''', 'vec_tx'}, false, '');
  cmds = [c{:}];
  cmds = cmds(ismember ({cmds.name}, built));
end

function s = cmd (name, help_topic, functions, leading_matrix, between)
  s.name = name;
  s.help = help_topic;
  s.labels = functions(:, 1)';
  s.kinds = functions(:, 2)';          % vec_tx, mat_tx, vec_x, mat_x, vec_t, mat_t, vec_t0 (zero)
  s.leading_matrix = leading_matrix;   % input #1 is B
  s.between = between;                 % between the counts of a matrix message
  s.first_function = 1 + leading_matrix;
  s.t0 = s.first_function + numel (s.labels);   % position of T0
  s.input_count = s.t0 + 7;
end

% SPDX-License-Identifier: BSD-3-Clause
