function [results, workers] = sweep_cores (fun, params, folders)
  % results(k) = fun (params(k)) for every element of params, the calls
  % spread over the cores of this machine: in Octave by pararrayfun of its
  % parallel package (Debian: octave-parallel), one process per core; in
  % MATLAB by parfor (on the pool of the Parallel Computing Toolbox, or
  % serially without it). folders: a cell of the folders the calls need on
  % their path (that of the ivp commands and that of fun). They are added to
  % this session's path, which Octave's package hands to its processes with
  % every job. workers: how many processes share the calls.
  addpath (folders{:});
  if exist ('OCTAVE_VERSION', 'builtin')
    pkg ('load', 'parallel');
    workers = nproc ();
    results = pararrayfun (workers, fun, params);
  else
    workers = feature ('numcores');
    results = zeros (size (params));
    parfor k = 1:numel (params)
      results(k) = fun (params(k));
    end
  end
end

% SPDX-License-Identifier: BSD-3-Clause
