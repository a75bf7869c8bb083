// SPDX-License-Identifier: BSD-3-Clause
// What each engine library offers C callers beside its entries
// (kiv_engine.h): the work-array lengths, and the integration loop
// kiv_run_<entry>, which is the commands' loop (kiv::integrate of
// kiv_loop.hpp) around one entry, with the refusals of the commands' input
// checks and the stop a callback can ask for through the pass-through
// integer.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "kiv_engine.h"
#include "kiv_loop.hpp"

namespace kiv::library {

// per_square N^2 + per_row N, or -1 when N < 1 or the length does not fit
// in 64 bits.
inline std::int64_t work_squares(std::int64_t n, std::int64_t per_square, std::int64_t per_row) {
  if (n < 1 || n > 3037000499) return -1;  // beyond that N*N overflows
  if (n * n > (INT64_MAX - per_row * n) / per_square) return -1;
  return per_square * n * n + per_row * n;
}

// The run's end as kiv_engine.h numbers it.
inline kiv_int end_code(End end) {
  switch (end) {
    case End::reached: return KIV_RUN_REACHED;
    case End::failed: return KIV_RUN_FAILED;
    case End::t0_unchanged: return KIV_RUN_T0_UNCHANGED;
    case End::t0_unchanged_at_hmax: return KIV_RUN_T0_UNCHANGED_AT_HMAX;
    case End::x_unchanged: return KIV_RUN_X_UNCHANGED;
    case End::stopped: return KIV_RUN_STOPPED;
  }
  return KIV_RUN_FAILED;
}

// kiv_run_<entry> over the entry call step(floor, hmax, t0, h, status), for
// an entry whose work array is work_size reals.
template <class Step>
kiv_int run(kiv_int *pass, kiv_int n, double hmin, double hmax, double eps, double p, double *x, double *t0,
            double t, double *h, double *work, std::int64_t work_size, Step &&step) {
  // The loop watches the state in the N reals after the entry's work, and
  // the engine forms every offset of both in kiv_int.
  if (n < 1 || work_size < 0 || work_size > std::numeric_limits<kiv_int>::max() - n) return KIV_RUN_REFUSED;
  // What the commands refuse: a run that could never end, or whose step
  // control would accept anything.
  if (!std::isfinite(*t0) || !std::isfinite(t) || (*h == 0 && t != *t0)) return KIV_RUN_REFUSED;
  for (double v : {*h, hmin, hmax, eps, p})
    if (std::isnan(v)) return KIV_RUN_REFUSED;

  Run r{*t0, *h, hmin, hmax, x, work + work_size, static_cast<std::size_t>(n)};
  bool stopped = false;
  double proposed = *h;  // the step to continue with after the last step taken
  const End end = integrate(r, t, [&](const double &floor) -> kiv_int {
    if (*pass != 0) {
      stopped = true;
      return KIV_STATUS_FAILED;
    }
    kiv_int status = KIV_STATUS_FAILED;
    step(floor, r.hmax, r.t0, r.h, status);
    proposed = r.h;
    return status;
  });
  *t0 = r.t0;
  *h = stopped ? proposed : r.h;
  return stopped ? KIV_RUN_STOPPED : end_code(end);
}

}  // namespace kiv::library
