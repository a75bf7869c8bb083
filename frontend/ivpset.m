function options = ivpset (varargin)
% ivpset  Options for ivpSolve, as odeset makes them for ode45.
%
%   options = ivpset(name, value, ...)
%   options = ivpset(oldopts, name, value, ...)
%   options = ivpset(oldopts, newopts, ...)
%   options = ivpset()               every name, unset
%   ivpset                           lists the names
%
% Takes ivpSolve's own names (Eps, P, Scale, H, Hmin, Hmax, MaxSteps,
% Refine, CheckJacobian, Progress) and ode45's (RelTol, AbsTol,
% InitialStep, MaxStep, Events, OutputFcn, OutputSel, NonNegative,
% Vectorized, JPattern, Jacobian, Stats, JConstant, Mass, MassSingular,
% MStateDependence), in any case, and
% checks each name and value as ivpSolve does, with ivpSolve's messages
% (id ivp:set:input): a name that is not an option is refused with the
% nearest one, ode45's options that ivpSolve does not support (BDF,
% MvPattern, ...) are refused by name, a value of the wrong kind is refused naming
% the option. What depends on the problem (the length of a vector Scale or
% AbsTol, the size of JPattern and of a constant Jacobian, the component
% numbers of OutputSel and NonNegative, whether the command takes a
% Jacobian) is checked when ivpSolve runs. help ivpSolve says what each
% option does.
%
% As odeset does, later arguments override earlier ones: the fields of
% newopts that are set override those of oldopts, and the pairs override
% both; a pair with the value [] unsets its option. A name also replaces the one that stands for the same option (Eps
% replaces RelTol, H InitialStep, Hmax MaxStep; AbsTol replaces Scale and
% P, and they replace it); within one struct or one list of pairs both are
% refused, as ivpSolve refuses them.
%
% options is a struct with a field for each of odeset's names and each of
% ivpSolve's own, [] where unset: ivpSolve takes it (options as argument
% 5), odeget reads it, and ode45 in Octave runs with it (ode45 uses its own
% names; Octave's odeset(options, ...) warns about ivpSolve's own names and
% keeps them). ivpget(options, name) reads one option.
%
% Example (one struct for ode45's tolerance and ivp's scale and step cap):
%   options = ivpset('RelTol', 1e-6, 'Scale', [1; 1e-3], 'Hmax', 0.5);
%   options = ivpset(options, 'Stats', 'on');
%   [t, X] = ivpSolve('ivpRK', @(t, x) [x(2); -x(1)], [0 10], [1; 0], options);
%   fprintf('x(10) = [%.6f %.6f] in %d steps\n', X(end, :), numel(t) - 1);
%
% See also ivpget, ivpSolve, odeset, odeget.

  [names, refused] = parse_options ('names');
  odeset_names = {'AbsTol', 'BDF', 'Events', 'InitialSlope', 'InitialStep', 'Jacobian', 'JConstant', ...
                  'JPattern', 'Mass', 'MassSingular', 'MaxOrder', 'MaxStep', 'MStateDependence', 'MvPattern', ...
                  'NonNegative', 'NormControl', 'OutputFcn', 'OutputSel', 'Refine', 'RelTol', 'Stats', ...
                  'Vectorized'};
  all_names = [odeset_names, names(~ismember (names, odeset_names))];
  if nargin == 0 && nargout == 0
    fprintf ('ivpSolve''s options (help ivpSolve):\n');
    fprintf ('  %s\n', strjoin (names, ', '));
    fprintf ('ode45''s options that ivpSolve refuses when they are set:\n  %s\n', strjoin (refused, ', '));
    return;
  end
  options = cell2struct (cell (numel (all_names), 1), all_names, 1);
  % Names that stand for the same option, one side against the other:
  % setting a name clears those of the other side.
  sides = {{'Eps'}, {'RelTol'}; {'H'}, {'InitialStep'}; {'Hmax'}, {'MaxStep'}; {'AbsTol'}, {'Scale', 'P'}};
  k = 1;
  while k <= nargin
    if isstruct (varargin{k})
      args = varargin(k);
      next = k + 1;
    else
      args = varargin(k:end);
      next = nargin + 1;
    end
    [~, given] = parse_options (args, [], [], struct ('caller', 'ivpset', 'id', 'ivp:set:input', 'first', k, ...
                                                       'unset', true));
    for name = fieldnames (given)'
      if isempty (given.(name{1}))
        continue;
      end
      for g = 1:size (sides, 1)
        for side = 1:2
          if any (strcmp (name{1}, sides{g, side}))
            for other = sides{g, 3 - side}
              options.(other{1}) = [];
            end
          end
        end
      end
    end
    for name = fieldnames (given)'
      options.(name{1}) = given.(name{1});
    end
    k = next;
  end
end

% SPDX-License-Identifier: BSD-3-Clause
