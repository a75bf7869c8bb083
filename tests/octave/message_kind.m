function kind = message_kind (text)
  % The kind of a command's message TEXT (without the command's name before
  % it), as its identifier ivp:<command>:<kind> names it; '' for a text that
  % is not one of the commands' messages.
  kinds = {
    '^\d+ inputs required but',    'inputCount'
    '^One or two outputs',         'outputCount'
    '^Inputs? #',                  'invalidInput'
    '^Function ''.*'' must return', 'badResult'
    ' failed to converge$',        'failed'
    ' made no progress: ',         'noProgress'
  };
  kind = '';
  for i = 1:rows (kinds)
    if (! isempty (regexp (text, kinds{i, 1}, 'once')))
      kind = kinds{i, 2};
      return;
    end
  end
end

% SPDX-License-Identifier: BSD-3-Clause
