#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# matlab_grammar.sh TOOL FILE_OR_FOLDER...
# Every .m file shipped (the help texts, the front end, the examples) parses
# with MATLAB's grammar: TOOL (matlab-syntax) prints each parse error and
# exits 1. Without the tool the check is skipped (exit 77), never failed.
set -uo pipefail
tool=$1
shift
if [ ! -x "$tool" ]; then
  echo "matlab-syntax not found at $tool: the MATLAB grammar check is skipped" \
       "(configure with -DIVP_MATLAB_SYNTAX=/path/to/matlab-syntax to run it)"
  exit 77
fi
"$tool" "$@"
