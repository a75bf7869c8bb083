// SPDX-License-Identifier: BSD-3-Clause
// SRKE: one adaptive step of England's Runge-Kutta pair (order 4 with a
// fifth-order companion; the state advances with the fifth-order result).
//
//   SRKE(pass, F, N, Hmin, Hmax, eps, P, X, T0, H, work, status)
//
// Arguments as in kiv_engine.h. F(pass, N, t, x, f) writes f(t, x) into f.
// Stage 1 evaluates F at the caller's own T0 and X; stages 2 to 6 at an engine
// local t and slot 7. F always writes into slot 6.
//
// Work: seven slots of N reals, slot k at (k-1)*N.
//   slot   during the stages              after the sixth stage
//   1      K1                             K1
//   2      K2                             K6 (K2 is no longer needed)
//   3-5    K3, K4, K5                     K3, K4, K5
//   6      derivative written by F        new state x^
//   7      stage argument for F           error estimate E
//
// A try of H is of the step t makes with it (control.h: T0 + H as it rounds,
// less T0), and T0 and X advance by that step on acceptance.
//
// Control: a try is rejected when its measure m >= eps, or when any component
// of E or x^ is not finite (an overflowed or NaN try must not pass as a small
// error). A rejection halves H down to the floor |Hmin|; a rejected try at the
// floor ends the call with status 65, T0 and X untouched. A first try accepted
// with m <= eps/32 proposes 2H, capped at |Hmax|; otherwise H returns the
// accepted step (control.h, policy england). The order of every vector operation is part of the method and
// is kept exactly as written.
#include <algorithm>
#include <optional>

#include "blas.h"
#include "control.h"
#include "england.h"
#include "kiv_engine.h"

namespace {

using namespace kiv;
namespace tab = kiv::england;

enum Slot { K1, K2, K3, K4, K5, DERIVATIVE, STAGE_ARG };
constexpr Slot NEW_STATE = DERIVATIVE;
constexpr Slot ESTIMATE = STAGE_ARG;
constexpr Slot K6 = K2;

// One try of size h from (t0, x): leaves x^ in NEW_STATE and E in ESTIMATE.
void england_try(kiv_int *pass, kiv_fn_tx *f, const kiv_int &n, double *x, double *t0, double h,
                 double *work) {
  auto slot = [&](int s) { return work + static_cast<std::ptrdiff_t>(s) * n; };

  std::fill(work, slot(7), 0.0);

  f(pass, &n, t0, x, slot(DERIVATIVE));
  blas::axpy(n, h, slot(DERIVATIVE), slot(K1));

  for (int j = 1; j < tab::stages; ++j) {
    blas::copy(n, x, slot(STAGE_ARG));
    for (int l = 0; l < j; ++l)
      if (tab::a[j][l] != 0.0) blas::axpy(n, tab::a[j][l], slot(l), slot(STAGE_ARG));
    const double t = *t0 + tab::c[j] * h;
    f(pass, &n, &t, slot(STAGE_ARG), slot(DERIVATIVE));
    if (j < tab::stages - 1) {
      blas::axpy(n, h, slot(DERIVATIVE), slot(j));
    } else {
      // K6 goes where K2 was: copy, then scale.
      blas::copy(n, slot(DERIVATIVE), slot(K6));
      blas::scal(n, h, slot(K6));
    }
  }

  // E = -1/8 K1 - 2/3 K3 - 1/16 K4 + 27/56 K5 + 125/336 K6, first term by scaling.
  blas::copy(n, slot(K1), slot(ESTIMATE));
  blas::scal(n, tab::e[0], slot(ESTIMATE));
  for (int l : {K3, K4, K5})
    blas::axpy(n, tab::e[l], slot(l), slot(ESTIMATE));
  blas::axpy(n, tab::e[5], slot(K6), slot(ESTIMATE));

  // x^ = X + 1/24 K1 + 5/48 K4 + 27/56 K5 + 125/336 K6
  blas::copy(n, x, slot(NEW_STATE));
  for (int l : {K1, K4, K5})
    blas::axpy(n, tab::b5[l], slot(l), slot(NEW_STATE));
  blas::axpy(n, tab::b5[5], slot(K6), slot(NEW_STATE));
}

}  // namespace

extern "C" void SRKE(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin,
                     const double *hmax, const double *eps, const double *p, double *x,
                     double *t0, double *h, double *work, kiv_int *status) {
  if (control::outside_domain(*n, status)) return;
  double *const new_state = work + static_cast<std::ptrdiff_t>(NEW_STATE) * *n;
  double *const estimate = work + static_cast<std::ptrdiff_t>(ESTIMATE) * *n;
  auto attempt = [&](double step) -> std::optional<control::Try> {
    england_try(pass, f, *n, x, t0, step, work);
    return control::Try{control::error_measure(*n, estimate, new_state, *p),
                         control::all_finite(*n, estimate) && control::all_finite(*n, new_state)};
  };
  control::take_step(control::england, *n, *eps, *hmin, *hmax, new_state, x, t0, h, status, attempt,
                     [](bool) {});
}
