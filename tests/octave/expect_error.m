function failures = expect_error (failures, what, expected, nout, name, args)
  % Runs NAME(ARGS{:}) with NOUT outputs and appends to FAILURES unless it
  % raises exactly the message EXPECTED (or one of the messages of the cell
  % EXPECTED). A command's own message must carry the identifier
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
    failures{end+1} = sprintf ('%s\n    expected: %s\n    got:      %s', what, strjoin (cellstr (expected), ' or '), got);
    return;
  end
  prefix = [name ': '];
  if (exist (name) == 3 && strncmp (got, prefix, numel (prefix)))
    kind = message_kind (got(numel (prefix) + 1:end));
    wanted = ['ivp:' name ':' kind];
    if (isempty (kind) || ! strcmp (identifier, wanted))
      failures{end+1} = sprintf ('%s\n    identifier: %s, expected %s', what, identifier, wanted);
    end
  end
end

% SPDX-License-Identifier: BSD-3-Clause
