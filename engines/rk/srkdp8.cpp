// SPDX-License-Identifier: BSD-3-Clause
// SRKDP8: one adaptive step of Dormand and Prince's 8(5,3) pair
// (dormand_prince8.h), and its continuous extension of order 7 over the step
// just taken.
//
//   SRKDP8(pass, F, N, Hmin, Hmax, RelTol, AbsTol, X, T0, H, Fsal, work, status)
//
// Arguments as SRKTS5's (srkts5.cpp); Fsal says whether slot 13 of work holds
// F(T0, X). A try evaluates F at stages 2 to 12; an accepted step then
// evaluates F at the new state into slot 13 (the next step's first stage), so
// a run costs twelve evaluations a step. The estimate combines the fifth- and
// third-order ones, err5^2 / sqrt(err5^2 + err3^2 / 100), each in tolerance
// units (pairs.h); it behaves as O(h^8), so the controller's exponent is 1/8.
//
// Work: twenty-seven slots of N reals, slot k at (k-1)*N, then two reals.
//   slot 1-12   K1..K12, the derivatives at the stages
//   slot 13     F at the new state (F(T0, X) after a call that did not move)
//   slot 14-16  the extension's three stages (kiv_extend_srkdp8)
//   slot 17     stage argument; after a try the new state
//   slot 18-19  the fifth- and third-order estimates; 18 is the argument of
//               the extension's stages
//   slot 20     X at the start of the call
//   slot 21-27  the extension's coefficients F0..F6 (kiv_extend_srkdp8)
//   27N+1       T0 at the start of the call
//   27N+2       the step taken (0 when T0 did not move)
//
// The extension: kiv_extend_srkdp8 makes its three stages (three calls of F)
// and coefficients once after a step that moved T0; kiv_dense_srkdp8 then
// evaluates it at any theta in [0, 1] from the work array alone.
#include <algorithm>
#include <cmath>
#include <optional>

#include "blas.h"
#include "control.h"
#include "dormand_prince8.h"
#include "kiv_engine.h"
#include "pairs.h"

namespace {

using namespace kiv;
namespace tab = kiv::dormand_prince8;

enum Slot { K1, K13 = 12, K14, STATE = 16, E5, E3, START, F0, SLOTS = F0 + 7 };
constexpr Slot EXTENSION_ARG = E5;

}  // namespace

extern "C" int64_t kiv_work_srkdp8(int64_t n) { return pairs::work_length(n, SLOTS); }

extern "C" void SRKDP8(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin, const double *hmax,
                       const double *rtol, const double *atol, double *x, double *t0, double *h, kiv_int *fsal,
                       double *work, kiv_int *status) {
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  pairs::call(pass, f, n, hmin, hmax, x, t0, h, fsal, work, status,
              {K1, K13, STATE, START, SLOTS, false, tab::estimate_order}, [&](double step) {
                pairs::stages(pass, f, n, x, t0, step, tab::stages, tab::a, tab::c, work, K1, slot(STATE));
                pairs::combine(n, step, tab::stages, tab::b, work, K1, x, slot(STATE));
                pairs::combine(n, step, tab::stages, tab::e5, work, K1, nullptr, slot(E5));
                pairs::combine(n, step, tab::stages, tab::e3, work, K1, nullptr, slot(E3));
                const double err5 = pairs::weighted_error(*n, slot(E5), x, slot(STATE), *rtol, atol);
                const double err3 = pairs::weighted_error(*n, slot(E3), x, slot(STATE), *rtol, atol);
                // err5^2 / sqrt(err5^2 + err3^2/100), in a form whose squares cannot underflow.
                const double q = err5 == 0 ? 0 : err3 / err5;
                const double m = err5 == 0 ? 0 : err5 / std::sqrt(1 + q * q / 100);
                return control::Try{m, !std::isnan(m) && control::all_finite(*n, slot(E5)) &&
                                           control::all_finite(*n, slot(E3)) &&
                                           control::all_finite(*n, slot(STATE))};
              });
}

// The three stages at c = 1/10, 1/5, 7/9 from the stages of the step taken,
// then F0..F6 (dormand_prince8.h). Nothing to do after a call that did not
// move T0.
extern "C" void kiv_extend_srkdp8(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, double *work) {
  if (*n < 1) return;
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  const double t_begin = slot(SLOTS)[0];
  const double h = slot(SLOTS)[1];
  if (h == 0) return;
  for (int j = tab::stages + 1; j < tab::extended_stages; ++j) {
    blas::copy(*n, slot(START), slot(EXTENSION_ARG));
    for (int l = 0; l < j; ++l)
      if (tab::a[j][l] != 0.0) blas::axpy(*n, h * tab::a[j][l], slot(K1 + l), slot(EXTENSION_ARG));
    const double t = t_begin + tab::c[j] * h;
    f(pass, n, &t, slot(EXTENSION_ARG), slot(K1 + j));
  }
  // F0 = x1 - x0, F1 = h f0 - F0, F2 = F0 - h f1 - F1.
  blas::copy(*n, slot(STATE), slot(F0));
  blas::axpy(*n, -1.0, slot(START), slot(F0));
  blas::copy(*n, slot(K1), slot(F0 + 1));
  blas::scal(*n, h, slot(F0 + 1));
  blas::axpy(*n, -1.0, slot(F0), slot(F0 + 1));
  blas::copy(*n, slot(F0), slot(F0 + 2));
  blas::axpy(*n, -h, slot(K13), slot(F0 + 2));
  blas::axpy(*n, -1.0, slot(F0 + 1), slot(F0 + 2));
  for (int k = 0; k < 4; ++k) {
    double *fk = slot(F0 + 3 + k);
    std::fill(fk, fk + *n, 0.0);
    for (int i = 0; i < tab::extended_stages; ++i) blas::axpy(*n, h * tab::d[k][i], slot(K1 + i), fk);
  }
}

// x(theta) and its derivative (dx may be null) after kiv_extend_srkdp8.
// theta = 0 and theta = 1 give the step's ends exactly.
extern "C" void kiv_dense_srkdp8(const kiv_int *n, const double *theta, const double *work, double *x,
                                 double *dx) {
  if (*n < 1) return;
  auto slot = [&](int k) { return pairs::slot(work, *n, k); };
  const double h = slot(SLOTS)[1];
  const double s = *theta;
  if (h == 0 || s == 0 || s == 1) {
    const bool end = h != 0 && s == 1;
    blas::copy(*n, slot(end ? STATE : START), x);
    if (dx) blas::copy(*n, slot(end ? K13 : K1), dx);
    return;
  }
  // Nested from the inside: S6 = F6, S5 = F5 + s S6, S4 = F4 + (1-s) S5, ...
  // alternating s and 1-s; x = x0 + s S0, and the derivatives alongside.
  const double u = 1 - s;
  for (kiv_int i = 0; i < *n; ++i) {
    double v = slot(F0 + 6)[i], dv = 0;
    for (int k = 5; k >= 0; --k) {
      const bool by_s = k % 2 == 1;  // S5, S3, S1 multiply by s
      const double w = by_s ? s : u;
      const double dw = by_s ? 1.0 : -1.0;
      dv = dw * v + w * dv;
      v = slot(F0 + k)[i] + w * v;
    }
    x[i] = slot(START)[i] + s * v;
    if (dx) dx[i] = (v + s * dv) / h;
  }
}
