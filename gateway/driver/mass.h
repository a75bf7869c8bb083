// SPDX-License-Identifier: BSD-3-Clause
// M x' = f for ivpStiff and ivpStiffA: the mass matrix of the request in the
// engine's scaled variables (diag(1 ./ s) M diag(s), as J), in the storage
// of W (dense, J's band, or the values of the pattern, which ivpSolve makes
// hold M's nonzeros too), and the engine's mass entries in place of the
// command's own; M(t) (a function of t, ivpStiff's) through SSTFN_MASST and
// its banded and sparse forms, read into W's storage (the pattern holds
// M(t0)'s nonzeros; one outside it at a later t is refused). And the consistent initial values of a singular M
// (kiv_consistent_mass), for ivpSolve to warn about or refuse.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "command.h"
#include "host.h"
#include "request.h"

namespace ivp::driver {

struct Solve;

struct Mass {
  bool of_time;         // M(t): the user's function
  Function fn;          // M(t)
  kiv_sparse *lum;      // M(t) on the sparse path: the engine's handle for M(t) + E
  const double *given;  // constant M in W's storage, as given
  double *scaled;       // the same in the scaled variables
  double *s_used;       // the scale `scaled` is for
  std::size_t size;     // the reals of M in W's storage
  bool stepped;         // the engine has taken a step of this solve
  // A constant M = diag(M_d, 0) up to the order of the components (a zero
  // row exactly where its column is zero; none for a regular M): the LU of
  // M + E (E the identity on the algebraic components) in band storage with
  // its pivots, for x' = M_d^-1 f_d at a step's points, made at the first
  // slope asked for (factored); null where M is not of that form, its band
  // too wide or its LU not usable.
  bool factored;
  double *band;
  std::size_t *pivots;
  std::size_t ml, mu;
  bool *algebraic;
  double *solved;  // N reals
  // The algebraic components' slopes from the constraints' derivative,
  // J_aa x_a' = -J_ad x_d', with the Jacobian of the step's start: the
  // place of each algebraic component among them (na of them, few enough
  // for a dense LU of J_aa) and room for J_aa; null: secants.
  std::size_t *place;
  std::size_t na;
  double *jaa;
};

// The request's mass matrix (null: none), with the engine's work size for
// it in place of the command's.
Mass *take_mass(Solve &solve, const Request &request, Blocks &blocks, std::int64_t &work_size);

// The engine call of a step with M.
void mass_step(Solve &solve, Step &step, const double &floor);

// The slope a step's dense output takes at (t, y) with M, in place of f
// (which is M x', not x'): for a constant M of the form above, x' itself on
// the differential components (M_d x_d' = f_d, by the LU of M + E); on the
// algebraic components the derivative of their equations with the
// Jacobian of the step's start where the engine has it (a few of them);
// elsewhere, and on all components for M(t) or another M, the secant from
// the current point (f itself at the start). The cubic between
// steps is checked against the engine as ever, so a secant costs engine
// runs where the cubic does not serve, never accuracy.
void mass_slope(Solve &solve, double t, const double *y, double *f);

// ivpDriver('consistent', request): x0 with its algebraic components made
// consistent (the differential ones held), for a constant M (M(t0) for
// M(t)): result.status 'reached' (x holds the values, components the
// 1-based indices that changed) or 'unstructured', 'singular',
// 'no_convergence' (components: those at fault).
void consistent(const Request &request, mxArray *&result, Blocks &blocks);

}  // namespace ivp::driver
