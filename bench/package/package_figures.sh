#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# bench/package/package_figures.sh [BUILD_DIR]
# The figures of bench/package/README.md: the Octave package made from
# this checkout and installed by a fresh Octave into a temporary prefix (its
# size, file by file, and what `pkg test ivp` counts), the MATLAB grammar
# check of every shipped .m file, and the C examples built and run against
# the engines installed from BUILD_DIR (build/ by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tarball=$("$top/scripts/make-package" "$work")
echo "== the package: $(basename "$tarball"), $(du -k "$tarball" | cut -f1) kB"
# From the temporary folder, where pkg test leaves its log.
(cd "$work" && octave-cli --norc --no-history --quiet --no-window-system --eval "
  pkg ('prefix', '$work/prefix', '$work/prefix');
  pkg ('local_list', '$work/octave_packages');
  pkg ('global_list', '$work/global_packages');
  tic; pkg ('install', '-local', '$tarball'); printf ('pkg install: %.0f s\n', toc);
  pkg ('load', 'ivp');
  text = evalc ('pkg test ivp');
  lines = strsplit (text, \"\n\");
  printf ('pkg test ivp:\n%s\n', strjoin (lines(! cellfun (@isempty, regexp (lines, 'PASS|FAIL|have no tests'))), \"\n\"));")
dir=$(find "$work/prefix" -maxdepth 1 -type d -name 'ivp-*' | head -n 1)
echo "== installed in $(basename "$dir"): $(du -sb "$dir" | cut -f1) bytes ($(du -sh "$dir" | cut -f1))"
(cd "$dir" && find . -type f -size +20k -printf '%s\t%p\n' | sort -rn)
echo "== everything else: $(cd "$dir" && find . -type f -size -21k -printf '%s\n' | awk '{s += $1} END {print s}') bytes"

echo "== MATLAB grammar of the shipped .m files, as installed"
"$top/tests/matlab_grammar.sh" "${IVP_MATLAB_SYNTAX:-$(command -v matlab-syntax || echo "$top/../shared/tools/matlab-syntax")}" \
  "$dir" || true

echo "== the C examples against the engines installed from $build"
"$top/tests/install/install_test.sh" "$build" "$top" -m64
