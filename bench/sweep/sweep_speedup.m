function sweep_speedup ()
  % The parameter sweep of examples/van_der_pol_sweep.m (vdp_period, one
  % ivpStiff problem per mu, 16 values from 1 to 1000) in a serial loop and
  % on all cores with sweep_cores (pararrayfun of Octave's parallel package),
  % side by side in one run, three rounds, medians. The parallel sweep is
  % timed twice per round: starting its worker processes (after
  % parcellfun_set_nproc (0) has stopped them) and with them already running.
  pkg load parallel
  mus = logspace (0, 3, 16);
  folders = {fileparts(which ('ivpStiff')), fileparts(which ('vdp_period'))};
  rounds = 3;
  times = zeros (rounds, 3);
  identical = true;
  for r = 1:rounds
    tic;
    serial = arrayfun (@vdp_period, mus);
    times(r, 1) = toc;
    parcellfun_set_nproc (0);
    tic;
    started = sweep_cores (@vdp_period, mus, folders);
    times(r, 2) = toc;
    tic;
    running = sweep_cores (@vdp_period, mus, folders);
    times(r, 3) = toc;
    identical = identical && isequal (started, serial) && isequal (running, serial);
    printf ('  round %d: serial %.2f s, cores %.2f s starting the workers, %.2f s with them running\n', r, times(r, :));
  end
  t = median (times, 1);
  same = {'no', 'yes'};
  printf ('\n| values of mu | cores | serial (s) | all cores, starting the workers (s) | speed-up | all cores, workers running (s) | speed-up | identical results |\n|---|---|---|---|---|---|---|---|\n');
  printf ('| %d | %d | %.2f | %.2f | %.2fx | %.2f | %.2fx | %s |\n', numel (mus), nproc (), t(1), t(2), t(1) / t(2), t(3), t(1) / t(3), same{1 + identical});
end

% SPDX-License-Identifier: BSD-3-Clause
