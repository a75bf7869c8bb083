function count = result_corpus (file)
  % Writes to FILE, one line a call, the exact results of a table of command
  % calls: every command, states of 1 to 64 components (through the sizes
  % where BLAS kernels change their blocking), tolerances, thresholds, floors,
  % both directions, and the calls that end in a message (its identifier and
  % text). Two builds give the same results when their files are equal
  % (bench/README.md, "Package size").
  % Needs the modules, tests/octave/fixtures and examples/ on the path.
  out = fopen (file, 'w');
  cleanup = onCleanup (@() fclose (out));
  count = 0;
  global IVP_TEST_N
  for n = [1 2 3 8 16 17 33 64]
    IVP_TEST_N = n;
    x0 = sin ((1:n)' / 3) + 0.1;
    B = rd_matrix (n);
    for eps_tol = [1e-4 1e-10]
      for p = [0 1 1e10]
        calls = {
          'ivpRK',     {'corpus_forced', 0, 1, x0, 1, 1e-12, 1, eps_tol, p}
          'ivpRK',     {'corpus_forced', 1, 0, x0, 0.1, 1e-12, 1, eps_tol, p}
          'ivpExpo',   {'rd_f', 'rd_jac', 0, 1, x0, 1, 1e-12, 1, eps_tol, p}
          'ivpExpoU',  {B, 'rd_g', 0, 1, x0, 1, 1e-12, 1, eps_tol, p}
          'ivpExpoU',  {B, 'rd_g', 1, 0, x0, 0.01, 1e-12, 1, eps_tol, p}
          'ivpExpoA',  {'corpus_matrix', 'corpus_forcing', 0, 2, x0, 2, 1e-12, 2, eps_tol, p}
          'ivpStiff',  {'corpus_forced', 'rd_jac', 'corpus_forced_t', 0, 1, x0, 1, 1e-12, 1, eps_tol, p}
          'ivpStiffA', {'corpus_autonomous', 'corpus_autonomous_jacobian', 0, 1, x0, 1, 1e-12, 1, eps_tol, p}
        };
        for i = 1:rows (calls)
          write_call (out, calls{i, 1}, calls{i, 2});
          count = count + 1;
        end
      end
    end
  end
  % Classic problems, and calls that end in a message.
  calls = {
    'ivpStiff',  {'vdp_rhs', 'vdp_jacobian', 'vdp_time', 0, 3000, [2; 0], 1, 1e-10, 3000, 1e-6, 1}
    'ivpStiffA', {'robertson_rhs', 'robertson_jacobian', 0, 40, [1; 0; 0], 1e-6, 1e-14, 40, 1e-8, 1e-3}
    'ivpExpoU',  {stiff_oscillator_linear(), 'stiff_oscillator_coupling', 0, 10, [1; 0; 1; 0], 10, 1e-12, 10, 1e-6, 1}
    'ivpExpo',   {'allen_cahn_rhs', 'allen_cahn_jacobian', 0, 4, sin(pi * (1:64)' / 65), 4, 1e-12, 4, 1e-6, 1}
    'ivpRK',     {'arenstorf_rhs', 0, 17.0652165601579625588917206249, [0.994; 0; 0; -2.00158510637908252240537862224], 0.01, 1e-14, 1, 1e-10, 1}
    'ivpRK',     {'rd_f', 0, 1, [1; 2], 0.5, 0.25, 1, 0, 1}
    'ivpRK',     {'rd_f', 0, 1, [1; 2], 0.5, 0, 1, 0, 1}
    'ivpRK',     {'rd_f', 0, 1, [1; 2], 0.5, 1e-3, 0, 1e-8, 1}
    'ivpRK',     {'rd_f', 'x', 1, [1; 2], 0.5, 1e-3, 0, 1e-8, 1}
  };
  for i = 1:rows (calls)
    write_call (out, calls{i, 1}, calls{i, 2});
    count = count + 1;
  end
end

function write_call (out, name, args)
  try
    [x, h] = feval (name, args{:});
    fprintf (out, '%s %s h %s\n', name, strjoin (cellstr (num2hex (x))', ' '), num2hex (h));
  catch err
    fprintf (out, '%s error %s %s\n', name, err.identifier, err.message);
  end
end

% SPDX-License-Identifier: BSD-3-Clause
