// SPDX-License-Identifier: BSD-3-Clause
// The general case of the matrix exponential: scaling and squaring with a
// diagonal Pade approximant (Al-Mohy and Higham 2009, Algorithm 6.1). Apart
// from the entry (matrix_exp.cpp), which picks the case, shifts and owns the
// scratch, so that this file holds the approximation and nothing else.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kiv_engine.h"

namespace kiv::expm {

// Where one exponential keeps its intermediate matrices: seven n-by-n
// matrices (the even powers, U, V, a spare, the shifted A), two n-vectors for
// the norm estimates and the pivots of the solve.
struct Workspace {
  double *a2, *a4, *a6, *u, *v, *t;
  double *row, *next;
  double *shifted;
  kiv_int *pivots;
};

inline double norm1(std::size_t n, const double *a) {
  double best = 0;
  for (std::size_t j = 0; j < n; ++j) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
    best = std::max(best, sum);
  }
  return best;
}

// exp(A) into E for a finite n-by-n A, upper triangular or not (then the
// exact band of each square replaces the computed one). Uses every scratch
// of w but w.shifted, which may hold A. Failure on a singular denominator.
void exponential_core(kiv_int n_in, const double *a, bool upper, double *e, const Workspace &w);

}  // namespace kiv::expm
