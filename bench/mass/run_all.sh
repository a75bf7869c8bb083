#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# run_all.sh BUILD [REPEATS [c|octave|solve|grid]]
# The mass-matrix benchmark (bench/mass/README.md): the C table (mass_bench,
# one process a run, every storage), the comparison beside Octave's ode15s
# and ode23s in one Octave process (versus_mass over stf_mass_mex), and the
# same through ivpSolve with Mass (versus_solve_mass), as Markdown tables.
# BUILD is a build folder with the targets mass_bench, stf_mass_mex and
# ivp_demo built; REPEATS (3) the timed repeats of each Octave run; c,
# octave, solve or grid (what an output grid costs, output_grid) runs that
# part alone.
set -euo pipefail
build=$(cd "$1" && pwd)
repeats=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bench/mass_bench
part=${3:-all}

if [ "$part" = all ] || [ "$part" = c ]; then
echo "## Through the C loops"
echo
echo "| problem | T | storage | N | eps | end | time (s) | F calls | FJ calls | factorisations (full / re) | error at T |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for eps in 1e-6 1e-9; do
  for t in 4e5 4e10 1e11; do
    for s in dense band sparse; do "$bench" robertson "$s" 3 "$eps" "$t"; done
  done
  for s in dense band sparse; do "$bench" transistor "$s" 8 "$eps" 0.2; done
  for n in 200 2000 20000; do
    for s in dense band sparse; do
      [ "$s" = dense ] && [ "$n" -gt 2000 ] && continue
      "$bench" heat "$s" "$n" "$eps" 0.1
    done
  done
done
echo
fi
[ "$part" = c ] && exit 0
grid() {
  echo "## Output grids"
  echo
  (cd "${TMPDIR:-/tmp}" && octave-cli --no-window-system --eval "addpath ('$here'); addpath ('$build/em64t_ilp64');
    warning ('off', 'all'); output_grid (1001)" 2>&1 | grep '^|')
}
if [ "$part" = grid ]; then
  grid
  exit 0
fi
if [ "$part" != solve ]; then
echo "## Beside ode15s and ode23s (one Octave process)"
echo
# ode23s takes no singular M (Robertson, the transistor: its runs fail at
# once) and takes half a minute to a minute a run on the heat problem at
# N = 200: its line there at 1e-4 and 1e-6, one run each, last. ode15s takes
# seconds a run on Robertson to 4e10 and on the transistor from 1e-7 down:
# one run each there, its lines down to 1e-8 and 1e-7.
octave-cli --no-window-system --eval "addpath ('$here'); addpath ('$build/bench'); warning ('off', 'all');
  versus_mass ('robertson', 4e5, [1e-4 1e-6 1e-8], 10.^(-4:-1:-12), $repeats, [1e-4 1e-6]);
  versus_mass ('robertson', 4e10, [1e-4 1e-6 1e-8], 10.^(-4:-1:-8), 1, [1e-4]);
  versus_mass ('transistor', 0.2, [1e-4 1e-6], 10.^(-3:-1:-7), 1, [1e-4]);
  versus_mass ('heat', 200, [1e-4 1e-6 1e-8], 10.^(-3:-1:-10), $repeats, []);
  versus_mass ('heat', [2000 20000], [1e-4 1e-6 1e-8], 10.^(-3:-1:-10), $repeats, []);
  versus_mass ('heat', 200, 1e-4, [1e-4 1e-6], 1, [1e-4 1e-6]);" 2>&1 |
  grep '^|' | awk 'NR == 1 || NR == 2 || !/^\| problem|^\|---/'
fi
[ "$part" = octave ] && exit 0
echo
echo "## Through ivpSolve beside ode15s and ode23s"
echo
# One Octave process a problem; ode23s where it runs at all (the heat
# problem at N = 200, one run each at 1e-4 and 1e-6: half a minute to a
# minute a run); ode15s one run a tolerance where a run takes seconds.
solve() {
  octave-cli --no-window-system --eval "addpath ('$here'); addpath ('$build/em64t_ilp64'); warning ('off', 'all'); $1" 2>&1 |
    grep '^|' | awk 'NR == 1 || NR == 2 || !/^\| problem|^\|---/'
  echo
}
solve "versus_solve_mass ('robertson', 4e5, [1e-4 1e-6 1e-8], 10.^(-4:-1:-12), $repeats, [1e-4 1e-6])"
solve "versus_solve_mass ('robertson', 4e10, [1e-4 1e-6 1e-8], 10.^(-4:-1:-8), 1, [1e-4])"
solve "versus_solve_mass ('transistor', 0.2, [1e-4 1e-6], 10.^(-3:-1:-7), 1, [1e-4])"
solve "versus_solve_mass ('heat', [200 2000 20000], [1e-4 1e-6 1e-8], 10.^(-3:-1:-10), $repeats, [])"
solve "versus_solve_mass ('heat', 200, [1e-4 1e-6], [1e-4 1e-6], 1, [1e-4 1e-6])"
if [ "$part" = all ]; then grid; fi
