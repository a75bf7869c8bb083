% Van der Pol's limit cycle, x'' = mu (1 - x^2) x' - x: its period over a
% range of mu, one independent ivpStiff problem per value (vdp_period),
% swept three ways with Octave's parallel package (Debian: octave-parallel):
%   - in a serial loop,
%   - on all cores of this machine (sweep_cores: pararrayfun; parfor in MATLAB),
%   - across the machines named, separated by spaces, in the environment
%     variable IVP_SERVERS (sweep_servers: netarrayfun), when it is set.
% The three give identical numbers: each call is the same computation
% wherever it runs. The periods are compared with Dorodnitsyn's asymptotic
% formula for large mu, (3 - 2 ln 2) mu + 3 a mu^(-1/3), a = 2.338107... the
% first zero of Ai(-z), which the computed periods approach as mu grows.
%
% Each server machine runs the package's server program, as a user other
% than root, with the ivp commands and these examples in the same folders as
% here (a shared file system or the same installation). Debian 12's package
% is built without TLS, so the server runs without authentication, on a
% network only trusted users reach, and is started directly (its pserver
% function either asks for TLS or refuses the option that turns it off):
%   /usr/libexec/octave-pserver --octave-binary=/usr/bin/octave-cli --no-auth
% and stopped with  octave-cli --eval "pkg load parallel; pserver ('kill')".
% A workspace that already holds mus sweeps those values instead.

if ~exist ('mus', 'var')
  mus = logspace (0, 3, 16);
end
% what the processes that integrate need on their path
folders = {fileparts(which ('ivpStiff')), fileparts(which ('vdp_period'))};

tic;
serial = arrayfun (@vdp_period, mus);
seconds_serial = toc;
tic;
[on_cores, workers] = sweep_cores (@vdp_period, mus, folders);
seconds_cores = toc;

servers = strtrim (getenv ('IVP_SERVERS'));
on_servers = [];
if ~isempty (servers)
  hosts = strsplit (servers, ' ');
  connections = pconnect (hosts, struct ('use_tls', false));
  try
    tic;
    on_servers = sweep_servers (connections, @vdp_period, mus, folders);
    seconds_servers = toc;
  catch err
    sclose (connections);
    rethrow (err);
  end
  sclose (connections);
end

asymptotic = @(mu) (3 - 2 * log (2)) * mu + 3 * 2.338107410459767 * mu .^ (-1/3);
fprintf ('Van der Pol''s period for %d values of mu with ivpStiff (vdp_period)\n', numel (mus));
fprintf ('  %10s %18s %18s %12s\n', 'mu', 'period', 'asymptotic', 'difference');
fprintf ('  %10.4g %18.10f %18.10f %12.2e\n', [mus; serial; asymptotic(mus); serial ./ asymptotic(mus) - 1]);
same = {'differ', 'identical'};
fprintf ('  serial loop:  %.2f s\n', seconds_serial);
fprintf ('  on %d cores:   %.2f s, periods %s\n', workers, seconds_cores, same{1 + isequal(on_cores, serial)});
if ~isempty (servers)
  fprintf ('  on servers %s: %.2f s, periods %s\n', strjoin (hosts, ', '), seconds_servers, same{1 + isequal(on_servers, serial)});
end

fig = new_figure ();
curve = logspace (log10 (min (mus)), log10 (max (mus)), 200);
loglog (mus, serial, 'o', curve, asymptotic(curve), '-');
xlabel ('\mu'); ylabel ('period');
legend ('ivpStiff', '(3 - 2 ln 2) \mu + 3 a \mu^{-1/3}', 'location', 'northwest');
title ('Van der Pol''s period, one ivpStiff run per \mu on all cores');
save_picture (fig, 'van_der_pol_sweep');

% SPDX-License-Identifier: BSD-3-Clause
