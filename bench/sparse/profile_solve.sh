#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# profile_solve.sh BUILD [RUNS]: where an ivpSolve run's time goes, by perf's
# samples (call graphs by DWARF): RUNS runs (default 10) of ivpStiff on the
# Brusselator at N = 3200, Eps 1e-5, with the sparse Jacobian function and
# with JPattern alone, through BUILD's modules; each sample counted once, in
# the first of the parts below that its call stack holds (needs linux-perf:
# scripts/install-deps --bench; perf_event_paranoid at most 2).
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for given in J JPattern; do
  cat > "$folder/runs.m" <<OCTAVE
addpath ('$build/em64t_ilp64'); addpath ('$here/../problems');
m = 1600; x0 = reshape ([1 + sin(2 * pi * (1:m) / (m + 1)); 3 * ones(1, m)], [], 1);
pattern = brusselator_jac (0, x0 + 0.1) ~= 0;
for r = 1:$runs + 1
  if r == 2, tic; end
  if strcmp ('$given', 'J')
    [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', {@brusselator_rhs, @brusselator_jac}, [0 10], x0, 'Eps', 1e-5);
  else
    [~, X, ~, ~, ~, st] = ivpSolve ('ivpStiff', @brusselator_rhs, [0 10], x0, 'Eps', 1e-5, 'JPattern', pattern);
  end
end
printf ('%.4f\n', toc / $runs);
OCTAVE
  seconds=$(cd "$folder" && perf record -q --call-graph dwarf,32768 -F 1000 -o "$folder/perf.data" \
    octave-cli --no-window-system runs.m 2>/dev/null | tail -1)
  echo "### Brusselator N = 3200, Eps 1e-5, $given: $seconds s a run (under perf)"
  perf script -i "$folder/perf.data" 2>/dev/null | /usr/bin/python3 "$here/profile_parts.py"
  echo
done
