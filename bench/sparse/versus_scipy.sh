#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# versus_scipy.sh BUILD: ivpSolve (the modules of BUILD) and SciPy's BDF and
# Radau with jac_sparsity on the Brusselator and the 2-D problem of
# versus_solve.m, one after the other in this run (needs python3-scipy:
# scripts/install-deps --bench).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for problem in brusselator heat2d; do
  if [ "$problem" = brusselator ]; then points='[400 1600 6400]'; else points='[32 55 64 128]'; fi
  octave-cli --no-window-system --eval "addpath ('$build/em64t_ilp64'); addpath ('$here'); addpath ('$here/../problems');
    solve_lines ('$problem', $points, [1e-4 1e-5 1e-6], 3, '$folder')" > /dev/null 2>&1
  echo "### $problem"
  /usr/bin/python3 "$here/versus_scipy.py" "$problem" "$folder" 1e-4,1e-5,1e-6,1e-7,1e-8 3
  echo
done
