// SXPON, SXPOI, SXPOU: one adaptive step of Lawson's method of order four,
// with the error estimated by step doubling.
//
//   SXPON(pass, F, FJ, N, Hmin, Hmax, eps, P, X, T0, H, work, status)  6N^2 + 6N
//   SXPOI(pass, FA, FI, N, ...)                                         7N^2 + 5N
//   SXPOU(pass, B, FU, N, ...)                                          5N^2 + max(N^2, 6N)
//
// A try of size H computes y1 (one step of H), yh (one of H/2) and y2 (a
// second H/2 from yh), the estimate e = y2/15 - y1/15 and its measure m: the
// largest |e_i|, divided by the largest |y2_i| when that is at least P.
//
// Control: m > eps, or any component of e or y2 that is not finite, rejects
// the try (an overflowed or NaN try must not pass as a small error); H is
// halved down to the floor |Hmin|, and a rejected floor try ends the call with
// status 65. On acceptance T0 += H and X = y2; a first try accepted with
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
// After a halving, exp(H/2 M) of the new H is the old E4 (SXPON, SXPOU), and
// the first half of the rejected SXPOI try is the full step of the next.
#include <cmath>
#include <cstddef>

#include "blas.h"
#include "kiv_engine.h"
#include "lawson.h"
#include "matrix_exp.h"
#include "step_size.h"

namespace {

using namespace kiv;

constexpr double fifteenth = 1.0 / 15.0;
constexpr double growth_threshold = 0.03125;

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

// The outcome of one try: its measure, whether it may be accepted at all,
// and where y2 lies. exp_failed: the matrix exponential failed.
struct Try {
  bool exp_failed;
  double m;
  bool finite;
  const double *y2;
};

// e = y2/15 - y1/15 in place of y2's copy; m from e and from y2 itself.
Try estimate(const Common &c, double *error_slot, const double *y1, const double *y2) {
  blas::scal(c.n, fifteenth, error_slot);
  blas::axpy(c.n, -fifteenth, y1, error_slot);
  double m = std::fabs(error_slot[blas::iamax(c.n, error_slot) - 1]);
  const double s = std::fabs(y2[blas::iamax(c.n, y2) - 1]);
  if (s >= c.p) m /= s;
  return {false, m, all_finite(c.n, error_slot) && all_finite(c.n, y2), y2};
}

// E = exp(scale M), through the scratch slice; false when it failed.
bool exponential(const Common &c, const double *m, double scale, double *scaled, double *e) {
  const kiv_int nn = c.n * c.n;
  blas::copy(nn, m, scaled);
  blas::scal(nn, scale, scaled);
  MATEXP(&c.n, scaled, e, &c.eps, c.status);
  return *c.status == KIV_STATUS_OK;
}

// The step control shared by the three entries; Form supplies attempt(h) and
// after_rejection(above_floor).
template <class Form>
void control(Form &form, const Common &c, const double &hmin, const double &hmax, double *h) {
  *c.status = KIV_STATUS_OK;
  bool growth = true;
  bool floor = false;
  const double growth_bound = growth_threshold * c.eps;
  for (;;) {
    const Try t = form.attempt(*h);
    if (t.exp_failed) {
      *c.status = KIV_STATUS_FAILED;
      return;
    }
    if (t.m >= growth_bound) growth = false;
    if (!(t.m > c.eps) && t.finite) {
      *c.t0 = *c.t0 + *h;
      blas::copy(c.n, t.y2, c.x);
      if (growth) {
        const double twice = 2 * *h;
        const double cap = std::fabs(hmax);
        *h = std::fabs(twice) <= cap ? twice : (twice < 0 ? -cap : cap);
      }
      return;
    }
    growth = false;
    if (floor) {
      *c.status = KIV_STATUS_FAILED;
      return;
    }
    const Reduced next = halve_to_floor(*h, hmin);
    *h = next.h;
    floor = next.at_floor;
    form.after_rejection(!floor);
  }
}

// SXPON and SXPOU: one exponential per try, of a constant matrix M.
template <class Stage>
struct ConstantMatrix {
  const Common &c;
  const double *matrix;
  double *e4, *e2, *y1, *yh, *y2, *scaled, *area;
  Stage stage;
  bool reuse = false;

  Try attempt(double h) {
    if (!exponential(c, matrix, 0.25 * h, scaled, e4)) return {true, 0, false, nullptr};
    if (!reuse) blas::gemm(c.n, e4, e4, e2);
    const double half = 0.5 * h;
    const double t_mid = half + *c.t0;
    stage(c.x, *c.t0, h, e2);
    blas::copy(c.n, area, y1);
    stage(c.x, *c.t0, half, e4);
    blas::copy(c.n, area, yh);
    stage(yh, t_mid, half, e4);
    blas::copy(c.n, area, y2);
    return estimate(c, y2, y1, area);
  }

  void after_rejection(bool above_floor) {
    blas::copy(c.n * c.n, e4, e2);
    reuse = above_floor;
  }
};

}  // namespace

extern "C" void SXPON(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  double *const jacobian = c.at(0);
  double *const area = c.at(5);
  auto stage = [&](const double *from, const double &t, double step, const double *e) {
    lawson::step_n(pass, f, *n, from, t, step, jacobian, e, area);
  };
  ConstantMatrix<decltype(stage)> form{c, jacobian, c.at(1), c.at(2), c.at(3), c.at(4), c.at(4),
                                       c.at(5, 6), area, stage};
  *status = KIV_STATUS_OK;
  fj(pass, n, t0, x, jacobian);
  control(form, c, *hmin, *hmax, h);
}

extern "C" void SXPOU(kiv_int *pass, const double *b, kiv_fn_tx *fu, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  double *const area = c.at(5);
  auto stage = [&](const double *from, const double &t, double step, const double *e) {
    lawson::step_u(pass, fu, *n, from, t, step, e, area);
  };
  ConstantMatrix<decltype(stage)> form{c, b, c.at(0), c.at(1), c.at(2), c.at(3), c.at(4), c.at(5), area, stage};
  control(form, c, *hmin, *hmax, h);
}

namespace {

// SXPOI: the matrix of each step or half step is A at its midpoint.
struct MidpointMatrix {
  const Common &c;
  kiv_fn_t *fa, *fi;
  double *midpoint, *scaled, *e, *y2, *area, *y1, *yh;
  bool full_step_needed = true;

  // One Lawson step of `step` from (t, from) with A at t_mid, into the area.
  bool half(const double *from, const double &t, double step, double t_mid, double exp_scale) {
    fa(c.pass, &c.n, &t_mid, midpoint);
    if (!exponential(c, midpoint, exp_scale, scaled, e)) return false;
    lawson::step_i(c.pass, fa, fi, c.n, from, t, step, midpoint, e, area);
    return true;
  }

  Try attempt(double h) {
    const Try failed{true, 0, false, nullptr};
    if (full_step_needed) {
      const double hh = 0.5 * h;
      if (!half(c.x, *c.t0, h, hh + *c.t0, hh)) return failed;
      blas::copy(c.n, area, y1);
    }
    const double hh = 0.5 * h;
    const double hq = 0.5 * hh;
    if (!half(c.x, *c.t0, hh, *c.t0 + hq, hq)) return failed;
    blas::copy(c.n, area, yh);
    if (!half(yh, *c.t0 + hh, hh, *c.t0 + (hh + hq), hq)) return failed;
    blas::copy(c.n, area, y2);
    return estimate(c, y2, y1, area);
  }

  void after_rejection(bool above_floor) {
    blas::copy(c.n, yh, y1);
    full_step_needed = !above_floor;
  }
};

}  // namespace

extern "C" void SXPOI(kiv_int *pass, kiv_fn_t *fa, kiv_fn_t *fi, const kiv_int *n, const double *hmin,
                      const double *hmax, const double *eps, const double *p, double *x, double *t0, double *h,
                      double *work, kiv_int *status) {
  const Common c{pass, *n, *eps, *p, x, t0, work, status};
  MidpointMatrix form{c, fa, fi, c.at(0), c.at(1), c.at(2), c.at(4), c.at(5), c.at(6, 4), c.at(6, 5)};
  control(form, c, *hmin, *hmax, h);
}
