function growth = memory_growth (call, block, blocks)
  % Growth of Octave's resident memory, in bytes a call, over each of BLOCKS
  % blocks of BLOCK calls of CALL, after two blocks of warm-up. Errors raised
  % by CALL are part of what is measured and are dropped.
  run_calls (call, 2 * block);
  growth = zeros (1, blocks);
  for b = 1:blocks
    before = resident_bytes ();
    run_calls (call, block);
    growth(b) = (resident_bytes () - before) / block;
  end
end

function run_calls (call, count)
  for k = 1:count
    try
      x = call ();
    catch
    end
  end
end

function b = resident_bytes ()
  text = fileread ('/proc/self/status');
  b = 1024 * sscanf (text(strfind (text, 'VmRSS:') + 6:end), '%d', 1);
end

% SPDX-License-Identifier: BSD-3-Clause
