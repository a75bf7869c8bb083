function test_examples (built)
  % Every example runs to the end, says where its picture is and saves it as
  % a PNG file in the folder IVP_PICTURES names.
  tally = check ();
  folder = tempname ();
  setenv ('IVP_PICTURES', folder);
  cleanup = onCleanup (@() remove_folder (folder));
  printed = evalc ('run_examples');
  pictures = {'arenstorf', 'allen_cahn', 'varying_coefficients', 'van_der_pol', 'robertson'};
  for name = pictures
    file = fullfile (folder, [name{1} '.png']);
    tally = check (tally, ! isempty (strfind (printed, ['picture: ' file])), '%s does not say where its picture is', name{1});
    fid = fopen (file, 'r');
    if (fid < 0)
      tally = check (tally, false, '%s wrote no %s', name{1}, file);
      continue;
    end
    bytes = fread (fid, Inf, 'uint8=>uint8')';
    fclose (fid);
    tally = check (tally, numel (bytes) >= 2000 && isequal (bytes(1:8), uint8 ([137 80 78 71 13 10 26 10])), ...
                   '%s is not a PNG picture (%d bytes)', file, numel (bytes));
  end
  report ('examples', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
