function test_sweep (hosts)
  % The parameter sweep of examples/van_der_pol_sweep.m on three values of
  % mu: on all cores and across the servers HOSTS (pserver running on each)
  % it gives the very numbers of the serial loop, the period at mu = 1 is the
  % known one, and the example saves its picture.
  failures = {};
  checks = 0;
  folder = tempname ();
  setenv ('IVP_PICTURES', folder);
  setenv ('IVP_SERVERS', strjoin (hosts, ' '));
  cleanup = onCleanup (@() remove_folder (folder));
  mus = [1, 30, 1000];
  printed = evalc ('van_der_pol_sweep');
  printf ('%s', printed);

  checks += 3;
  if (! isequal (size (serial), size (mus)))
    failures{end+1} = sprintf ('the serial loop gave %d periods for %d values', numel (serial), numel (mus));
  end
  if (! isequal (on_cores, serial))
    failures{end+1} = sprintf ('on the cores: %s, serially: %s', mat2str (on_cores, 17), mat2str (serial, 17));
  end
  if (! isequal (on_servers, serial))
    failures{end+1} = sprintf ('on the servers: %s, serially: %s', mat2str (on_servers, 17), mat2str (serial, 17));
  end

  % The known period of the limit cycle at mu = 1 (vdp_period at eps = 1e-12
  % agrees with it to 1e-10); vdp_period integrates at eps = 1e-9 and the
  % crossings add little, so ten times that is a safe bound.
  checks += 1;
  known = 6.663286859323;
  if (abs (serial(1) / known - 1) > 1e-8)
    failures{end+1} = sprintf ('period at mu = 1 is %.12f, not %.12f', serial(1), known);
  end

  checks += 1;
  file = fullfile (folder, 'van_der_pol_sweep.png');
  if (isempty (strfind (printed, ['picture: ' file])) || ! isfile (file))
    failures{end+1} = sprintf ('no picture %s', file);
  end
  report ('sweep', failures, checks);
end

% SPDX-License-Identifier: BSD-3-Clause
