function tally = check (tally, ok, varargin)
  % tally = check () starts the tally of a suite's checks.
  % tally = check (tally, OK, FORMAT, ...) counts one check in TALLY; unless
  % OK is true, it records the failing case, sprintf (FORMAT, ...), and
  % prints it at once. OK must be one logical or numeric value, so that a
  % condition that has become an array is caught rather than read as all ().
  % report (SUITE, TALLY) ends the suite.
  % (The tally is a value the suite holds, not a global or a persistent:
  % suites run user functions that clear all.)
  if (nargin == 0)
    tally = struct ('count', 0, 'failures', {{}});
    return;
  end
  if (! ((islogical (ok) || isnumeric (ok)) && isscalar (ok)))
    error ('check: the condition of check %d is not one value', tally.count + 1);
  end
  tally.count = tally.count + 1;
  if (! ok)
    what = sprintf (varargin{:});
    tally.failures{end+1} = what;
    fprintf ('failed: %s\n', what);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
