// SPDX-License-Identifier: BSD-3-Clause
// kiv_xpo for C callers: the work-array lengths and integration loops of
// SXPON, SXPOI and SXPOU.
#include "kiv_engine.h"
#include "library.h"

using kiv::library::work_squares;

extern "C" int64_t kiv_work_sxpon(int64_t n) { return work_squares(n, 6, 6); }
extern "C" int64_t kiv_work_sxpoi(int64_t n) { return work_squares(n, 7, 5); }
// The part from 5N^2 on holds first the scaled B (N^2), then the stages
// (6N): 5N^2 + max(N^2, 6N).
extern "C" int64_t kiv_work_sxpou(int64_t n) { return n >= 6 ? work_squares(n, 6, 0) : work_squares(n, 5, 6); }

extern "C" kiv_int kiv_run_sxpon(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, const kiv_int *n, const double *hmin,
                                 const double *hmax, const double *eps, const double *p, double *x, double *t0,
                                 const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sxpon(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SXPON(pass, f, fj, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}

extern "C" kiv_int kiv_run_sxpoi(kiv_int *pass, kiv_fn_t *fa, kiv_fn_t *fi, const kiv_int *n, const double *hmin,
                                 const double *hmax, const double *eps, const double *p, double *x, double *t0,
                                 const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sxpoi(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SXPOI(pass, fa, fi, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}

extern "C" kiv_int kiv_run_sxpou(kiv_int *pass, const double *b, kiv_fn_tx *fu, const kiv_int *n,
                                 const double *hmin, const double *hmax, const double *eps, const double *p,
                                 double *x, double *t0, const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sxpou(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SXPOU(pass, b, fu, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}
