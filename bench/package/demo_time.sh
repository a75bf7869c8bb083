#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# bench/package/demo_time.sh [RUNS]
# The time `make demo` takes from a fresh clone of this checkout's last
# commit, with the packages in place, on two cores (JOBS=2): each run clones
# into a new temporary folder and times the whole command, the demo's own
# run of the examples included. bench/package/README.md.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-1}
for run in $(seq 1 "$runs"); do
  work=$(mktemp -d)
  git clone --quiet --no-hardlinks "$top" "$work/ivp"
  SECONDS=0
  make -C "$work/ivp" demo JOBS=2 > "$work/demo.log" 2>&1 || { cat "$work/demo.log"; exit 1; }
  seconds=$SECONDS
  built=$(grep -c 'Building' "$work/demo.log" || true)
  echo "run $run: make demo took $((seconds / 60)) min $((seconds % 60)) s ($built files compiled)"
  rm -rf "$work"
done
