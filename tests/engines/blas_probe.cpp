// SPDX-License-Identifier: BSD-3-Clause
// A library linked exactly as the engines are, exporting an LU factorisation
// through their binding, whose pivots tell which integer width it reached.
#include "blas.h"

extern "C" kiv_int kiv_probe_dgetrf(kiv_int n, double *a, kiv_int *pivots) {
  return kiv::blas::getrf(n, a, pivots);
}
