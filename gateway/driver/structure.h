// SPDX-License-Identifier: BSD-3-Clause
// df/dx with a structure, for the commands whose engine has banded and
// sparse entries (the Rosenbrock commands): the Jacobian kept in LAPACK's
// band storage or in the values of a compressed-column pattern, never as an
// N-by-N array. The pattern is the request's (JPattern, or the structure of
// a sparse Jacobian, which ivpSolve chose the back end from); the Jacobian
// comes from the user's function (a sparse or a full result, read entry by
// entry), a constant matrix, or forward differences over the pattern's
// column groups. CheckJacobian over the same groups: 2 calls of F a group
// and 2 with every component moved at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "command.h"
#include "kiv_engine.h"
#include "messages.h"
#include "request.h"

namespace ivp::driver {

struct Solve;

enum class Solver { dense, banded, sparse };

struct Structure {
  Solver solver;
  std::size_t size;  // the reals of J as the engine takes it
  kiv_int ml, mu;    // banded: the band
  kiv_sparse *lu;    // sparse: the KLU handle over the pattern
  const kiv_int *colptr, *rowind;  // sparse: the pattern as the handle was made from it
  bool from_jpattern;  // the pattern is the user's JPattern (else a Jacobian's structure)
};

// The request's back end: dense (null), or the structure for a banded or a
// sparse one over the solve's pattern, with the engine's work size.
Structure *take_structure(Solve &solve, const Request &request, Blocks &blocks, std::int64_t &work_size);

// Another KLU handle over the sparse structure's pattern, released with the
// driver call as the structure's own.
kiv_sparse *another_handle(const Solve &solve, const Blocks &blocks);

// The Jacobian of user function `index` at (t, y) in the scaled variables,
// in the structure's storage.
void structured_jacobian(Solve &solve, int index, const double *t, const double *y, double *out);

// A Jacobian in the structure's storage into new scaled variables:
// J_ij times ratio_i / ratio_j (ratio = old scale ./ new).
void rescale_structured(const Solve &solve, double *values, const double *ratio);

// The engine call of a step in the structure's back end.
void structured_step(Solve &solve, Step &step, const double &floor);

// CheckJacobian over the pattern's column groups (check_jacobian's
// measure): the Jacobian against central differences on the pattern (with
// JPattern alone, those differences are the pattern's Jacobian); a row
// that a group moves where the pattern has no entry (its column found by
// halving the group); a wrong-looking entry that its column alone clears (a
// group-mate's missing entry); and every row against one central difference
// of all components at once. The evaluations of F it took.
std::int64_t structured_check(Solve &solve, double t, const double *y, double sigma, msg::Text &warning);

// The handle's counts (full factorisations, refactorisations), for stats.
mxArray *structure_counts(const Solve &solve);

// Frees the KLU handles that the driver call of `blocks` made: at its end,
// and when an error in a user function unwinds through it.
void release_handles(const Blocks &blocks);

}  // namespace ivp::driver
