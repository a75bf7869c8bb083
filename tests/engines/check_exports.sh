#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# check_exports.sh LIBRARY SYMBOL...
# A library of the engines exports exactly the given symbols, imports no BLAS
# or LAPACK routine under its usual name (dgemm_ and the like: a host's BLAS
# could answer for it), and needs no shared BLAS but the engines' private one.
set -euo pipefail
lib=$1
shift
expected=$(printf '%s\n' "$@" | sort)
exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sed 's/@.*//' | sort -u)
if [ "$exported" != "$expected" ]; then
  echo "exports of $lib:"; echo "$exported"; echo "expected:"; echo "$expected"
  exit 1
fi
imported=$(nm -D --undefined-only "$lib" | awk '{print $2}' | sed 's/@.*//' |
           grep -E '^(d|id|s|is|z|c)[a-z0-9]+_$' || true)
if [ -n "$imported" ]; then
  echo "$lib imports BLAS/LAPACK routines under their usual names:"; echo "$imported"
  exit 1
fi
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
foreign=$(echo "$needed" | grep -iE 'blas|lapack' | grep -v '^libkiv_blas_' || true)
if [ -n "$foreign" ]; then
  echo "$lib needs a shared BLAS other than the engines' own:"; echo "$foreign"
  exit 1
fi
echo "$lib exports exactly: $*; needs: $(echo $needed)"
