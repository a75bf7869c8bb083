// SPDX-License-Identifier: BSD-3-Clause
// SXPON, SXPOI, SXPOU: one adaptive step of Lawson's method of order four,
// with the error estimated by step doubling.
//
//   SXPON(pass, F, FJ, N, Hmin, Hmax, eps, P, X, T0, H, work, status)  6N^2 + 6N
//   SXPOI(pass, FA, FI, N, ...)                                         7N^2 + 5N
//   SXPOU(pass, B, FU, N, ...)                                          5N^2 + max(N^2, 6N)
//
// A try of H is of the step h that t makes with it (control.h: T0 + H as it
// rounds, less T0). It computes y1 (one step of h), yh (one of h/2) and y2 (a
// second h/2 from yh), the estimate e = y2/15 - y1/15 and its measure m: the
// largest |e_i|, divided by the largest |y2_i| when that is at least P.
//
// Control: m > eps, or any component of e or y2 that is not finite, rejects
// the try (an overflowed or NaN try must not pass as a small error); H is
// halved down to the floor |Hmin|, and a rejected floor try ends the call with
// status 65. On acceptance T0 += h and X = y2; a first try accepted with
// m < eps/32 proposes 2H, capped at |Hmax|. A failure of the matrix
// exponential ends the call at once with status 65. T0 and X change only on
// acceptance.
//
// Work (positions in reals, nn = N^2):
//   SXPON  0 J | nn E4 = exp(H/4 J) | 2nn E2 = exp(H/2 J) | 3nn y1 |
//          4nn yh, then y2, then e | 5nn stage area (6N) | 5nn+6N (H/4) J
//   SXPOU  0 E4 | nn E2 | 2nn y1 | 3nn yh | 4nn y2, then e |
//          5nn (H/4) B, then the stage area (6N), used after the exponential
//   SXPOI  0 midpoint matrix | nn its scaled copy | 2nn its exponential |
//          4nn y2, then e | 5nn stage area (nn + 4N) | 6nn+4N y1 | 6nn+5N yh
// After a halving that halves h too, exp(h/2 M) of the new h is the old E4
// (SXPON, SXPOU), and the first half of the rejected SXPOI try is the full
// step of the next.
#include <cmath>
#include <cstddef>
#include <optional>

#include "blas.h"
#include "control.h"
#include "kiv_engine.h"
#include "lawson.h"
#include "matrix_exp.h"

namespace {

using namespace kiv;

constexpr double fifteenth = 1.0 / 15.0;

struct Common {
  kiv_int *pass;
  const kiv_int &n;
  const double &eps, &p;
  double *x, *t0;
  double *work;
  kiv_int *status;

  double *at(std::ptrdiff_t squares, std::ptrdiff_t vectors = 0) const {
    return work + squares * n * n + vectors * n;
  }
};

// Copies y2 into its slot, forms e = y2/15 - y1/15 over the copy, and m from
// e and from y2 itself.
control::Try estimate(const Common &c, const double *y2, const double *y1, double *y2_then_e) {
  blas::copy(c.n, y2, y2_then_e);
  blas::scal(c.n, fifteenth, y2_then_e);
  blas::axpy(c.n, -fifteenth, y1, y2_then_e);
  return {control::error_measure(c.n, y2_then_e, y2, c.p),
          control::all_finite(c.n, y2_then_e) && control::all_finite(c.n, y2)};
}

// E = exp(scale M), through the scratch slice; false when it failed.
bool exponential(const Common &c, const double *m, double scale, double *scaled, double *e) {
  const kiv_int nn = c.n * c.n;
  blas::copy(nn, m, scaled);
  blas::scal(nn, scale, scaled);
  MATEXP(&c.n, scaled, e, &c.eps, c.status);
  return *c.status == KIV_STATUS_OK;
}

// The tries of one call; Form supplies attempt(h), which leaves y2 in the
// stage area, and after_rejection(halved).
template <class Form>
void take_step(Form &form, const Common &c, const double &hmin, const double &hmax, double *h) {
  control::take_step(
      control::lawson, c.n, c.eps, hmin, hmax, form.area, c.x, c.t0, h, c.status,
      [&](double step) { return form.attempt(step); }, [&](bool halved) { form.after_rejection(halved); });
}

// SXPON and SXPOU: one exponential per try, of a constant matrix M.
struct ConstantMatrix {
  const Common &c;
  const double *matrix;
  double *e4, *e2, *y1, *yh, *y2_then_e, *scaled, *area;
  kiv_fn_tx *g;
  const double *jacobian;  // SXPON splits J x off f; SXPOU has no Jacobian
  bool e2_from_last_try = false;

  void stage(const double *from, const double &t, double step, const double *e) {
    lawson::step(c.pass, g, c.n, from, t, step, jacobian, e, area);
  }

  std::optional<control::Try> attempt(double h) {
    if (!exponential(c, matrix, 0.25 * h, scaled, e4)) return std::nullopt;
    if (!e2_from_last_try) blas::gemm(c.n, e4, e4, e2);
    const double half = 0.5 * h;
    const double t_mid = half + *c.t0;
    stage(c.x, *c.t0, h, e2);
    blas::copy(c.n, area, y1);
    stage(c.x, *c.t0, half, e4);
    blas::copy(c.n, area, yh);
    stage(yh, t_mid, half, e4);
    return estimate(c, area, y1, y2_then_e);
  }

  // exp((h/2) M) of the halved step is this try's exp((h/4) M).
  void after_rejection(bool halved) {
    blas::copy(c.n * c.n, e4, e2);
    e2_from_last_try = halved;
  }
};

// SXPOI: the matrix of each step or half step is A at its midpoint.
struct MidpointMatrix {
  const Common &c;
  kiv_fn_t *fa, *fi;
  double *midpoint, *scaled, *e, *y2_then_e, *area, *y1, *yh;
  bool full_step_needed = true;

  // One Lawson step of `step` from (t, from), with A taken at t_mid and the
  // exponential of exp_scale A, into the stage area.
  bool lawson_step(const double *from, const double &t, double step, double t_mid, double exp_scale) {
    fa(c.pass, &c.n, &t_mid, midpoint);
    if (!exponential(c, midpoint, exp_scale, scaled, e)) return false;
    lawson::step_i(c.pass, fa, fi, c.n, from, t, step, midpoint, e, area);
    return true;
  }

  std::optional<control::Try> attempt(double h) {
    const double hh = 0.5 * h;
    const double hq = 0.5 * hh;
    if (full_step_needed) {
      if (!lawson_step(c.x, *c.t0, h, hh + *c.t0, hh)) return std::nullopt;
      blas::copy(c.n, area, y1);
    }
    if (!lawson_step(c.x, *c.t0, hh, *c.t0 + hq, hq)) return std::nullopt;
    blas::copy(c.n, area, yh);
    if (!lawson_step(yh, *c.t0 + hh, hh, *c.t0 + (hh + hq), hq)) return std::nullopt;
    return estimate(c, area, y1, y2_then_e);
  }

  // The first half of this try is the full step of the halved one.
  void after_rejection(bool halved) {
    blas::copy(c.n, yh, y1);
    full_step_needed = !halved;
  }
};

}  // namespace

extern "C" void SXPON(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  if (control::outside_domain(*n, status)) return;
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  double *const jacobian = c.at(0);
  ConstantMatrix form{c, jacobian, c.at(1), c.at(2), c.at(3), c.at(4), c.at(4), c.at(5, 6), c.at(5), f, jacobian};
  *status = KIV_STATUS_OK;
  fj(pass, n, t0, x, jacobian);
  take_step(form, c, *hmin, *hmax, h);
}

extern "C" void SXPOU(kiv_int *pass, const double *b, kiv_fn_tx *fu, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  if (control::outside_domain(*n, status)) return;
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  ConstantMatrix form{c, b, c.at(0), c.at(1), c.at(2), c.at(3), c.at(4), c.at(5), c.at(5), fu, nullptr};
  take_step(form, c, *hmin, *hmax, h);
}

extern "C" void SXPOI(kiv_int *pass, kiv_fn_t *fa, kiv_fn_t *fi, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  if (control::outside_domain(*n, status)) return;
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  MidpointMatrix form{c, fa, fi, c.at(0), c.at(1), c.at(2), c.at(4), c.at(5), c.at(6, 4), c.at(6, 5)};
  take_step(form, c, *hmin, *hmax, h);
}
