function list = driver_commands ()
  % The command tables as ivpSolve's driver, private to ivpSolve, hands them
  % over to ivpSolve.
  previous = cd (fullfile (fileparts (which ('ivpSolve')), 'private'));
  unwind_protect
    list = ivpDriver ('commands');
  unwind_protect_cleanup
    cd (previous);
  end_unwind_protect
end

% SPDX-License-Identifier: BSD-3-Clause
