function remove_folder (folder)
  % Removes a test's temporary folder and everything in it, if it is there.
  confirm_recursive_rmdir (false);
  if (isfolder (folder))
    rmdir (folder, 's');
  end
end

% SPDX-License-Identifier: BSD-3-Clause
