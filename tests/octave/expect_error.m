function tally = expect_error (tally, what, expected, nout, name, args)
  % Runs NAME(ARGS{:}) with NOUT outputs: one check in TALLY (check)
  % that it raises exactly the message EXPECTED (or one of the messages of
  % the cell EXPECTED). A command's own message must carry the identifier
  % ivp:<command>:<kind> of its kind (message_kind).
  identifier = '';
  try
    call_outputs (nout, name, args);
    got = '(no error)';
  catch err
    got = err.message;
    identifier = err.identifier;
  end
  if (! any (strcmp (got, expected)))
    tally = check (tally, false, '%s\n    expected: %s\n    got:      %s', what, strjoin (cellstr (expected), ' or '), got);
    return;
  end
  prefix = [name ': '];
  if (exist (name) == 3 && strncmp (got, prefix, numel (prefix)))
    kind = message_kind (got(numel (prefix) + 1:end));
    wanted = ['ivp:' name ':' kind];
    tally = check (tally, ! isempty (kind) && strcmp (identifier, wanted), '%s\n    identifier: %s, expected %s', what, identifier, wanted);
  else
    tally = check (tally, true);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
