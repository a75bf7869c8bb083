// SPDX-License-Identifier: BSD-3-Clause
// kiv_rke for C callers: SRKE's work-array length and integration loop.
#include "kiv_engine.h"
#include "library.h"

extern "C" int64_t kiv_work_srke(int64_t n) { return n < 1 || n > INT64_MAX / 7 ? -1 : 7 * n; }

extern "C" kiv_int kiv_run_srke(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin,
                                const double *hmax, const double *eps, const double *p, double *x, double *t0,
                                const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_srke(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SRKE(pass, f, n, &floor, &cap, eps, p, x, &at, &step, work, &status);
                           });
}
