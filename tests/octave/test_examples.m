function test_examples (built)
  % Every example runs to the end, says where its picture is and saves it as
  % a PNG file in the folder IVP_PICTURES names.
  failures = {};
  checks = 0;
  folder = tempname ();
  setenv ('IVP_PICTURES', folder);
  cleanup = onCleanup (@() remove_folder (folder));
  printed = evalc ('run_examples');
  pictures = {'arenstorf', 'allen_cahn', 'varying_coefficients', 'van_der_pol', 'robertson'};
  for name = pictures
    file = fullfile (folder, [name{1} '.png']);
    checks += 2;
    if (isempty (strfind (printed, ['picture: ' file])))
      failures{end+1} = sprintf ('%s does not say where its picture is', name{1});
    end
    fid = fopen (file, 'r');
    if (fid < 0)
      failures{end+1} = sprintf ('%s wrote no %s', name{1}, file);
      continue;
    end
    bytes = fread (fid, Inf, 'uint8=>uint8')';
    fclose (fid);
    if (numel (bytes) < 2000 || ! isequal (bytes(1:8), uint8 ([137 80 78 71 13 10 26 10])))
      failures{end+1} = sprintf ('%s is not a PNG picture (%d bytes)', file, numel (bytes));
    end
  end
  report ('examples', failures, checks);
end

% SPDX-License-Identifier: BSD-3-Clause
