// SPDX-License-Identifier: BSD-3-Clause
// What ivpSolve's driver needs of an embedded pair of kiv_rke with its own
// continuous extension: its entry, its extension and where its work array
// keeps F at the step's end. The methods' rows (gateway/commands/methods.h)
// name these; no host in it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kiv_engine.h"

namespace ivp::driver {

// The work array of a pair's row: the engine's own, then AbsTol (N reals),
// the state the last call returned (N reals) and whether the engine's slot
// of F(T0, X) holds F there (1 real).
struct PairTable {
  std::int64_t (*engine_work)(std::int64_t n);
  int fsal_slot;  // the engine's slot of F(T0, X), counted from 0
  int order;      // of the step, for the first step's guess
  // One call of the engine with the tolerances above.
  void (*entry)(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin, const double *hmax,
                const double *rtol, const double *atol, double *x, double *t0, double *h, kiv_int *fsal,
                double *work, kiv_int *status);
  // Made once after a step, before dense (null: nothing to make).
  void (*extend)(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, double *work);
  void (*dense)(const kiv_int *n, const double *theta, const double *work, double *x, double *dx);

  static std::int64_t tail(std::int64_t n) { return 2 * n + 1; }
  double *fsal_values(double *work, std::size_t n) const { return work + static_cast<std::size_t>(fsal_slot) * n; }
  double *last_x(double *work, std::size_t n) const {
    return work + static_cast<std::size_t>(engine_work(static_cast<std::int64_t>(n))) + n;
  }
  double *fsal_flag(double *work, std::size_t n) const { return last_x(work, n) + n; }
};

inline constexpr PairTable tsit5_pair{kiv_work_srkts5, 6, 5, SRKTS5, nullptr, kiv_dense_srkts5};
inline constexpr PairTable dop853_pair{kiv_work_srkdp8, 12, 8, SRKDP8, kiv_extend_srkdp8, kiv_dense_srkdp8};
inline constexpr PairTable vern9_pair{kiv_work_srkvn9, 16, 9, SRKVN9, kiv_extend_srkvn9, kiv_dense_srkvn9};

}  // namespace ivp::driver
