// SPDX-License-Identifier: BSD-3-Clause
// The sparse LU of the stiff engines, over SuiteSparse's KLU: the caller's
// handle (kiv_sparse, kiv_engine.h) holds the pattern of J, the pattern of
// W = d I - J (J's and the diagonal), KLU's symbolic analysis of it, made
// once when the handle is made, and the numeric factors of the last W,
// which the next W refactors with the same pivots. The engine's part of the
// work array holds the values of J and of W.
#pragma once

#include <cstddef>

#include "kiv_engine.h"

namespace kiv::sparse {

// Entries of J's pattern, and of W's (at most N more).
kiv_int jacobian_entries(const kiv_sparse &lu);
kiv_int matrix_entries(const kiv_sparse &lu);
kiv_int order(const kiv_sparse &lu);
// J's pattern as the handle holds it (compressed columns).
const kiv_int *jacobian_starts(const kiv_sparse &lu);
const kiv_int *jacobian_rows(const kiv_sparse &lu);

// Forms W = d I - J in w from the values j of J's pattern and factors it:
// a refactorisation with the last factors' pivots, or a full factorisation
// where there are none yet, where the refactorisation meets a zero pivot,
// or where its reciprocal condition estimate has fallen below a thousandth
// of the last full factorisation's. False when W is singular (a zero pivot
// of the full factorisation) or KLU ran out of memory.
bool factor(kiv_sparse &lu, const double *j, double *w, double d);

// The same with W = d M - J, M given by its values mv on J's pattern (a
// mass matrix whose entries lie in that pattern).
bool factor_mass(kiv_sparse &lu, const double *j, const double *mv, double *w, double d);

// The Newton matrix of the consistent initial values: W = D - J with the
// rows of J outside the algebraic set zeroed and D the identity on the
// components outside it (algebraic[i] != 0 marks component and equation i).
bool factor_algebraic(kiv_sparse &lu, const double *j, const double *algebraic, double *w);

// The same with W = M + diag(e), M given by its values mv on J's pattern
// (the shifted mass matrix of the time-dependent mass forms).
bool factor_shifted(kiv_sparse &lu, const double *mv, const double *e, double *w);

// b <- W^-1 b with the last factors.
void solve(kiv_sparse &lu, double *b);

// Whether solve() runs over KLU's factors itself, which it does once it has
// matched klu_solve after a full factorisation (else it calls klu_solve).
bool solves_over_factors(const kiv_sparse &lu);

// out <- J v for the values j of J's pattern.
void apply(const kiv_sparse &lu, const double *j, const double *v, double *out);

}  // namespace kiv::sparse
