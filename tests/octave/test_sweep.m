function test_sweep (hosts)
  % The parameter sweep of examples/van_der_pol_sweep.m on three values of
  % mu: on all cores and across the servers HOSTS (pserver running on each)
  % it gives the very numbers of the serial loop, the period at mu = 1 is the
  % known one, and the example saves its picture.
  tally = check ();
  folder = tempname ();
  setenv ('IVP_PICTURES', folder);
  setenv ('IVP_SERVERS', strjoin (hosts, ' '));
  cleanup = onCleanup (@() remove_folder (folder));
  mus = [1, 30, 1000];
  printed = evalc ('van_der_pol_sweep');
  printf ('%s', printed);

  tally = check (tally, isequal (size (serial), size (mus)), 'the serial loop gave %d periods for %d values', ...
                 numel (serial), numel (mus));
  tally = check (tally, isequal (on_cores, serial), 'on the cores: %s, serially: %s', mat2str (on_cores, 17), ...
                 mat2str (serial, 17));
  tally = check (tally, isequal (on_servers, serial), 'on the servers: %s, serially: %s', mat2str (on_servers, 17), ...
                 mat2str (serial, 17));

  % The known period of the limit cycle at mu = 1 (vdp_period at eps = 1e-12
  % agrees with it to 1e-10); vdp_period integrates at eps = 1e-9 and the
  % crossings add little, so ten times that is a safe bound.
  known = 6.663286859323;
  tally = check (tally, abs (serial(1) / known - 1) <= 1e-8, 'period at mu = 1 is %.12f, not %.12f', serial(1), known);

  file = fullfile (folder, 'van_der_pol_sweep.png');
  tally = check (tally, ! isempty (strfind (printed, ['picture: ' file])) && isfile (file), 'no picture %s', file);
  report ('sweep', tally);
end

% SPDX-License-Identifier: BSD-3-Clause
