#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Makes the Octave package from this checkout and has a fresh Octave install
# it into a temporary prefix, load it and run it (test_package.m).
set -euo pipefail
top=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tarball=$("$top/scripts/make-package" "$work")
cd "$work"
octave-cli --norc --no-history --quiet --no-window-system --eval "
  addpath ('$here', '$top/tests/octave', '$top/tests/octave/fixtures', '$top/bench/problems');
  test_package ('$tarball', '$work/prefix')"
