// SPDX-License-Identifier: BSD-3-Clause
// SRKVN9: one adaptive step of Verner's 9(8) pair (verner9.h), and its
// continuous extension of order 8 over the step just taken.
//
//   SRKVN9(pass, F, N, Hmin, Hmax, RelTol, AbsTol, X, T0, H, Fsal, work, status)
//
// Arguments as SRKTS5's (srkts5.cpp); Fsal says whether slot 17 of work holds
// F(T0, X). A try evaluates F at stages 2 to 16; an accepted step then
// evaluates F at the new state into slot 17 (the next step's first stage), so
// a run costs sixteen evaluations a step. The estimate is the ninth-order
// result less the eighth-order one in tolerance units (pairs.h), O(h^9): the
// controller's exponent is 1/9.
//
// Work: thirty-three slots of N reals, slot k at (k-1)*N, then two reals.
//   slot 1-16   K1..K16, the derivatives at the stages
//   slot 17     F at the new state (F(T0, X) after a call that did not move)
//   slot 18-21  the extension's four stages (kiv_extend_srkvn9)
//   slot 22     stage argument; after a try the new state
//   slot 23     error estimate; the argument of the extension's stages
//   slot 24     X at the start of the call
//   slot 25-33  the extension's coefficients Q0..Q8 (kiv_extend_srkvn9)
//   33N+1       T0 at the start of the call
//   33N+2       the step taken (0 when T0 did not move)
//
// The extension: kiv_extend_srkvn9 makes its four stages (four calls of F)
// and the coefficients Q_j = h sum_i centered_ij K_i (verner9.h: the
// weights b_i(theta) in powers of theta - 1/2) once after a step that moved
// T0; kiv_dense_srkvn9 then evaluates x0 + sum_j (theta - 1/2)^j Q_j at any
// theta in [0, 1] from the work array alone, nine vectors a value rather
// than 21.
#include <algorithm>
#include <cmath>
#include <optional>

#include "blas.h"
#include "control.h"
#include "kiv_engine.h"
#include "pairs.h"
#include "verner9.h"

namespace {

using namespace kiv;
namespace tab = kiv::verner9;

constexpr int terms = tab::dense_degree + 1;
enum Slot { K1, K17 = 16, K18, STATE = 21, ESTIMATE, START, Q0, SLOTS = Q0 + terms };
constexpr Slot EXTENSION_ARG = ESTIMATE;

}  // namespace

extern "C" int64_t kiv_work_srkvn9(int64_t n) { return pairs::work_length(n, SLOTS); }

extern "C" void SRKVN9(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin, const double *hmax,
                       const double *rtol, const double *atol, double *x, double *t0, double *h, kiv_int *fsal,
                       double *work, kiv_int *status) {
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  pairs::call(pass, f, n, hmin, hmax, x, t0, h, fsal, work, status,
              {K1, K17, STATE, START, SLOTS, false, tab::estimate_order}, [&](double step) {
                pairs::stages(pass, f, n, x, t0, step, tab::stages, tab::a, tab::c, work, K1, slot(STATE));
                pairs::combine(n, step, tab::stages, tab::b, work, K1, x, slot(STATE));
                pairs::combine(n, step, tab::stages, tab::e, work, K1, nullptr, slot(ESTIMATE));
                const double m = pairs::weighted_error(*n, slot(ESTIMATE), x, slot(STATE), *rtol, atol);
                return control::Try{m, !std::isnan(m) && control::all_finite(*n, slot(ESTIMATE)) &&
                                           control::all_finite(*n, slot(STATE))};
              });
}

// The four stages at c = 0.7404..., 0.888, 0.696, 0.487 from the stages of
// the step taken and F at its end, then Q0..Q8. Nothing to do after a call
// that did not move T0.
extern "C" void kiv_extend_srkvn9(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, double *work) {
  if (*n < 1) return;
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  const double t_begin = slot(SLOTS)[0];
  const double h = slot(SLOTS)[1];
  if (h == 0) return;
  for (int j = K18; j < tab::extended_stages; ++j) {
    blas::copy(*n, slot(START), slot(EXTENSION_ARG));
    for (int l = 0; l < j; ++l)
      if (tab::a[j][l] != 0.0) blas::axpy(*n, h * tab::a[j][l], slot(K1 + l), slot(EXTENSION_ARG));
    const double t = t_begin + tab::c[j] * h;
    f(pass, n, &t, slot(EXTENSION_ARG), slot(K1 + j));
  }
  for (int j = 0; j < terms; ++j) {
    double *q = slot(Q0 + j);
    std::fill(q, q + *n, 0.0);
    for (int i = 0; i < tab::extended_stages; ++i)
      if (tab::centered.c[i][j] != 0.0) blas::axpy(*n, h * tab::centered.c[i][j], slot(K1 + i), q);
  }
}

// x(theta) and its derivative (dx may be null) after kiv_extend_srkvn9.
// theta = 0 and theta = 1 give the step's ends exactly.
extern "C" void kiv_dense_srkvn9(const kiv_int *n, const double *theta, const double *work, double *x,
                                 double *dx) {
  if (*n < 1) return;
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  const double h = slot(SLOTS)[1];
  const double s = *theta;
  if (h == 0 || s == 0 || s == 1) {
    const bool end = h != 0 && s == 1;
    blas::copy(*n, slot(end ? STATE : START), x);
    if (dx) blas::copy(*n, slot(end ? K17 : K1), dx);
    return;
  }
  // Horner in u = s - 1/2 from the top, the derivative alongside.
  const double u = s - 0.5;
  for (kiv_int i = 0; i < *n; ++i) {
    double v = slot(Q0 + terms - 1)[i], dv = 0;
    for (int j = terms - 2; j >= 0; --j) {
      dv = v + u * dv;
      v = slot(Q0 + j)[i] + u * v;
    }
    x[i] = slot(START)[i] + v;
    if (dx) dx[i] = dv / h;
  }
}
