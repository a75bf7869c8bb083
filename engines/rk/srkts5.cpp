// SPDX-License-Identifier: BSD-3-Clause
// SRKTS5: one adaptive step of Tsitouras's 5(4) pair (tsitouras.h), and its
// continuous extension of order 4 over the step just taken.
//
//   SRKTS5(pass, F, N, Hmin, Hmax, RelTol, AbsTol, X, T0, H, Fsal, work, status)
//
// pass, F, N, Hmin, Hmax, X, T0, H, status as in kiv_engine.h; in place of
// eps and P:
//   RelTol  in      relative tolerance (scalar)
//   AbsTol  in      absolute tolerances, N reals
//   Fsal    in/out  in: 1 when slot 7 of work holds F(T0, X), as every call
//                   leaves it (so a run evaluates F six times a step), 0 to
//                   have the call evaluate it; out: 1
// A try is accepted when its error in tolerance units (pairs.h) is at most 1
// and its estimate and new state are finite; control as in pairs.h.
//
// Work: ten slots of N reals, slot k at (k-1)*N, then two reals.
//   slot 1-7   K1..K7, the derivatives at the stages (K7 = F at the new state)
//   slot 8     stage argument; after the seventh stage the new state
//   slot 9     error estimate
//   slot 10    X at the start of the call
//   10N+1      T0 at the start of the call
//   10N+2      the step taken (0 when T0 did not move)
// After a call, kiv_dense_srkts5 evaluates the extension of the step taken
// from this work array alone. F writes into the stage slots only.
#include <algorithm>
#include <optional>

#include "blas.h"
#include "control.h"
#include "kiv_engine.h"
#include "pairs.h"
#include "tsitouras.h"

namespace {

using namespace kiv;
namespace tab = kiv::tsitouras;

enum Slot { K1, K7 = 6, STATE, ESTIMATE, START, SLOTS };

}  // namespace

extern "C" int64_t kiv_work_srkts5(int64_t n) { return pairs::work_length(n, SLOTS); }

extern "C" void SRKTS5(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin, const double *hmax,
                       const double *rtol, const double *atol, double *x, double *t0, double *h, kiv_int *fsal,
                       double *work, kiv_int *status) {
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  // The seventh stage's argument is the new state (its row is b), and its
  // value F there.
  pairs::call(pass, f, n, hmin, hmax, x, t0, h, fsal, work, status,
              {K1, K7, STATE, START, SLOTS, true, tab::estimate_order}, [&](double step) {
                pairs::stages(pass, f, n, x, t0, step, tab::stages, tab::a, tab::c, work, K1, slot(STATE));
                pairs::combine(n, step, tab::stages, tab::e, work, K1, nullptr, slot(ESTIMATE));
                const double m = pairs::weighted_error(*n, slot(ESTIMATE), x, slot(STATE), *rtol, atol);
                return control::Try{m, !std::isnan(m) && control::all_finite(*n, slot(ESTIMATE)) &&
                                           control::all_finite(*n, slot(STATE))};
              });
}

// x(theta) = X0 + h sum_i b_i(theta) K_i and its derivative sum_i b_i'(theta) K_i
// (dx may be null). theta = 0 and theta = 1 give the step's ends exactly.
extern "C" void kiv_dense_srkts5(const kiv_int *n, const double *theta, const double *work, double *x,
                                 double *dx) {
  if (*n < 1) return;
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  const double h = slot(SLOTS)[1];
  const double s = *theta;
  if (h == 0 || s == 0 || s == 1) {
    const bool end = h != 0 && s == 1;
    blas::copy(*n, slot(end ? STATE : START), x);
    if (dx) blas::copy(*n, slot(end ? K7 : K1), dx);
    return;
  }
  blas::copy(*n, slot(START), x);
  for (int i = 0; i < tab::stages; ++i) {
    const double *r = tab::r[i];
    const double bi = s * (r[0] + s * (r[1] + s * (r[2] + s * r[3])));
    blas::axpy(*n, h * bi, slot(K1 + i), x);
  }
  if (!dx) return;
  std::fill(dx, dx + *n, 0.0);
  for (int i = 0; i < tab::stages; ++i) {
    const double *r = tab::r[i];
    const double dbi = r[0] + s * (2 * r[1] + s * (3 * r[2] + s * 4 * r[3]));
    blas::axpy(*n, dbi, slot(K1 + i), dx);
  }
}
