// SPDX-License-Identifier: BSD-3-Clause
// The exponential of matrices that have exact formulas: 2-by-2 in closed
// form, and the diagonal and first off-diagonal of a triangular one. Apart
// from the Pade core (pade.h) because they are not approximations: they hold
// to a few units of roundoff where the squaring alone loses digits in
// proportion to the number of squarings, and the core calls on them to put
// the exact band back after each squaring.
#pragma once

#include <cstddef>

namespace kiv::expm {

enum class Triangle { none, upper, lower };  // a diagonal matrix counts as upper

Triangle triangle_of(std::size_t n, const double *a);

// For a triangular T, the diagonal of exp(2^-k T) and its first off-diagonal
// on T's side are known exactly: exp of the diagonal, and for each 2-by-2
// block [l1 t; 0 l2] the entry t (e^l1 - e^l2) / (l1 - l2). Writes them into
// E, leaving the rest of E alone.
void set_exact_band(std::size_t n, const double *t, Triangle side, int k, double *e);

// exp(A) of a finite 2-by-2 A = [a b; c d] in closed form, false (E
// untouched) where it would leave the range of double.
bool two_by_two(const double *a, double *e);

}  // namespace kiv::expm
