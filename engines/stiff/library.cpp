// SPDX-License-Identifier: BSD-3-Clause
// kiv_stf for C callers: the work-array lengths and integration loops of
// SSTFN and SSTFA.
#include "kiv_engine.h"
#include "library.h"

using kiv::library::work_squares;

extern "C" int64_t kiv_work_sstfn(int64_t n) { return work_squares(n, 6, 6); }
extern "C" int64_t kiv_work_sstfa(int64_t n) { return work_squares(n, 6, 4); }

extern "C" kiv_int kiv_run_sstfn(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, const kiv_int *n,
                                 const double *hmin, const double *hmax, const double *eps, const double *p,
                                 double *x, double *t0, const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sstfn(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SSTFN(pass, f, fj, ft, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}

extern "C" kiv_int kiv_run_sstfa(kiv_int *pass, kiv_fn_x *f, kiv_fn_x *fj, const kiv_int *n, const double *hmin,
                                 const double *hmax, const double *eps, const double *p, double *x, double *t0,
                                 const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sstfa(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SSTFA(pass, f, fj, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}
