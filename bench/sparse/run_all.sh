#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_all.sh BUILD: every table of bench/sparse/README.md, in its order (the
# ivpSolve tables need the modules of BUILD: ivpStiff, ivpDriver, the front end).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
echo "## kiv_stf's loops from C"
"$here/brusselator_c.sh" "$build" 3
echo
echo "## Beside ode15s in one Octave process"
octave-cli --no-window-system --eval "addpath ('$build/bench'); addpath ('$here'); addpath ('$here/../problems'); addpath ('$here/../helpers');
  versus_ode15s ('brusselator', [], [1e-4 1e-5 1e-6], 10.^(-4:-1:-8), 5)" 2>&1 | grep '^|'
echo
echo "## The 2-D problem beside ode15s"
octave-cli --no-window-system --eval "addpath ('$build/bench'); addpath ('$here'); addpath ('$here/../problems'); addpath ('$here/../helpers');
  versus_ode15s ('heat2d', [], [1e-4 1e-5 1e-6], 10.^(-4:-1:-8), 3)" 2>&1 | grep '^|'
echo
echo "## Peak memory, one Octave process a run"
"$here/memory_octave.sh" "$build" 3200 12800
echo
echo "## Small N from C"
"$here/brusselator_c.sh" "$build" 5 5 10 25 50
echo
echo "## ivpSolve: where banded and sparse W overtake the dense one"
octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems'); addpath ('$here/../helpers');
  solve_crossover ([16 25 36 49 64 81 100 144 196 400], 7)" 2>&1 | grep '^|'
echo
echo "## ivpSolve beside ode15s, ode23s and lsode: the Brusselator"
octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems'); addpath ('$here/../helpers');
  versus_solve ('brusselator')" 2>&1 | grep '^|'
echo
echo "## ivpSolve beside ode15s, ode23s and lsode: the 2-D problem"
octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems'); addpath ('$here/../helpers');
  versus_solve ('heat2d')" 2>&1 | grep '^|'
echo
echo "## ivpSolve's peak memory, one Octave process a run"
"$here/memory_solve.sh" "$build" 3200 12800
echo
echo "## ivpSolve on the 2-D problem at N = 3025 (m = 55)"
octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems');
  versus_solve ('heat2d', 55)" 2>&1 | grep '^|'
echo
echo "## The check over JPattern, and ivpStiffA"
octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems');
  versus_solve ('brusselator', 1600, [], [], 7); versus_solve ('heat2d', [32 55], [], [], 7)" 2>&1 | grep '^|'
echo
echo "## Where an ivpSolve run's time goes"
"$here/profile_solve.sh" "$build" 10
echo
echo "## Beside SciPy's BDF and Radau"
"$here/versus_scipy.sh" "$build" 2>&1 | grep -E '^(\||###|SciPy)'
