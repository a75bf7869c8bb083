function results = sweep_servers (connections, fun, params, folders)
  % results(k) = fun (params(k)) for every element of params, the calls
  % spread over the servers of a cluster by netarrayfun of Octave's parallel
  % package, and on each server over its cores. connections: from pconnect;
  % every server runs pserver. folders: a cell of the folders the calls need
  % on their path (that of the ivp commands and that of fun); they must
  % exist on every server, as the same installation or a shared file system,
  % and each server adds them to its path before the sweep.
  if ~exist ('OCTAVE_VERSION', 'builtin')
    error ('sweep_servers: the servers are those of Octave''s parallel package');
  end
  pkg ('load', 'parallel');
  info = network_get_info (connections);
  for k = find (~[info.local_machine])
    for f = 1:numel (folders)
      there = rfeval (@isfolder, folders{f}, 1, [], connections(k));
      if ~there{1}
        error ('sweep_servers: server %s has no folder %s', info(k).peername, folders{f});
      end
    end
  end
  quoted = cellfun (@(f) ['''', strrep(f, '''', ''''''), ''''], folders, 'UniformOutput', false);
  reval (sprintf ('addpath (%s);', strjoin (quoted, ', ')), connections);
  results = netarrayfun (connections, fun, params);
end

% SPDX-License-Identifier: BSD-3-Clause
