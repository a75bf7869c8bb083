// SPDX-License-Identifier: BSD-3-Clause
// What the embedded pairs (SRKTS5, SRKDP8, SRKVN9) share: the error measure against
// per-component tolerances, the step controller, and the layout of the end of
// their work arrays.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "blas.h"
#include "control.h"
#include "kiv_engine.h"

namespace kiv::pairs {

// The error of a try in units of the tolerance, the maximum norm as ode45
// measures it: max_i |E_i| / (atol_i + rtol max(|x0_i|, |x1_i|)), x0 the
// state at the start, x1 the new one. A zero error component counts 0 even
// where its tolerance is 0. Not a number when a tolerance is not one (such a
// try is not usable).
inline double weighted_error(const kiv_int &n, const double *estimate, const double *x0, const double *x1,
                             double rtol, const double *atol) {
  double m = 0;
  for (kiv_int i = 0; i < n; ++i) {
    if (estimate[i] == 0) continue;
    const double scale = atol[i] + rtol * std::max(std::fabs(x0[i]), std::fabs(x1[i]));
    const double r = std::fabs(estimate[i]) / scale;
    if (std::isnan(r)) return r;
    m = std::max(m, r);
  }
  return m;
}

// The pairs' one step controller on that measure (accepted at m <= 1): the
// next step is h times safety m^(-1/(q+1)), q + 1 the order of the estimate
// in h, held to [least, most]; an accepted try after a rejection in the same
// call does not grow the step (it may shrink it). A rejected try shrinks by
// the same rule, at most to `least`; a try whose estimate or state is not
// finite shrinks by `least`. Growth is capped at |Hmax| (or the accepted
// step, if that is longer); rejections stop at the floor |Hmin|, where one
// more rejection fails.
struct Controller {
  double exponent;  // 1/(q+1)
};

// The constants, all in one place.
// - exponent 1/(q+1) and the limits [0.2, 10]: Hairer, Norsett and Wanner,
//   Solving ODE I, 2nd ed., section II.4, (4.13) and the text after it (facmin
//   0.2, facmax 10, as in Hairer's DOPRI5), and no growth after a rejection
//   (ibid., as in DOPRI5 and DOP853).
// - safety 0.7 (Hairer's codes 0.9, Octave's ode45 0.38^(1/5) = 0.82): by
//   measure (bench/pairs/controller_study.m) on bench/pairs' six problems
//   with the three pairs, the calls at equal accuracy fall with the safety
//   factor from 0.9 (more rejected tries) to 0.6 and rise again below it,
//   the worst row against ode45 0.82 at 0.7 and 0.80 at 0.6; but where the
//   steps are held by stability, 0.6 costs far more (DOP853 over
//   bench/auto's problem that stiffens at t = 5, RelTol 1e-9: 169,654 calls
//   at 0.6, 119,702 at 0.7; the automatic call 12,519 and 5,565, its pair's
//   steps held so far below the boundary that stiffness shows late). A PI
//   controller (Gustafsson; beta 0.02 to 0.08 with safety 0.7 or 0.9, as
//   DOPRI5's beta 0.04) and an RMS norm (as Hairer's) both cost more calls
//   at equal accuracy there.
inline constexpr double safety = 0.7;
inline constexpr double least = 0.2;
inline constexpr double most = 10.0;

inline constexpr Controller controller(int estimate_order) { return {1.0 / (estimate_order + 1)}; }

// What control::take_step asks of a policy (found by argument-dependent lookup).
inline control::Decision after_try(const Controller &p, const control::Marks &marks, const control::Try &t,
                                   double, double h, double hmin, double hmax) {
  using namespace control;
  if (t.usable && !(t.m > 1)) {
    double f = t.m > 0 ? safety * std::pow(t.m, -p.exponent) : most;
    f = std::isnan(f) ? least : std::clamp(f, least, most);
    if (!marks.first_try) f = std::min(f, 1.0);
    return {Verdict::accept, capped(h * f, h, hmax, Cap::hmax_or_accepted), false};
  }
  if (marks.floor_try) return {Verdict::fail, h, true};
  double f = least;
  if (t.usable) {
    f = safety * std::pow(t.m, -p.exponent);
    f = std::isnan(f) ? least : std::clamp(f, least, 1.0);
  }
  const Reduced next = reduce_to_floor(h, f, hmin);
  return {Verdict::retry, next.h, next.at_floor};
}

// Slot k of N reals.
inline double *slot(double *work, const kiv_int &n, int k) { return work + static_cast<std::ptrdiff_t>(k) * n; }
inline const double *slot(const double *work, const kiv_int &n, int k) {
  return work + static_cast<std::ptrdiff_t>(k) * n;
}

// Work lengths: `slots` of N reals and two reals after them (the start time
// and the size of the step just taken); -1 below N = 1 or beyond 64 bits.
inline int64_t work_length(int64_t n, int64_t slots) {
  return n < 1 || n > (INT64_MAX - 2) / slots ? -1 : slots * n + 2;
}

// The start of a call: X kept for the extension (start), the record of the
// step (its start time, and 0 taken until a step is), and F(T0, X) into the
// first stage, from where the last call left it (`last_stage`) when fsal
// says so, else evaluated; fsal is 1 from here on.
inline void begin(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *x, double *t0, kiv_int *fsal,
                  double *start, double *record, const double *last_stage, double *first_stage) {
  blas::copy(*n, x, start);
  record[0] = *t0;
  record[1] = 0;
  if (*fsal != 0)
    blas::copy(*n, last_stage, first_stage);
  else
    f(pass, n, t0, x, first_stage);
  *fsal = 1;
}

// Stages 2 to `count` of a try of `step` from (T0, X), over a table's a and c:
// the argument of stage j is X plus step a(j, l) K_l over the nonzero
// a(j, l) in increasing l, formed in `state`, and f there goes to K_j (the
// stages K_1, K_2, ... are consecutive slots from `k1`).
template <int L>
void stages(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *x, const double *t0, double step,
            int count, const double (*a)[L], const double *c, double *work, int k1, double *state) {
  for (int j = 1; j < count; ++j) {
    blas::copy(*n, x, state);
    for (int l = 0; l < j; ++l)
      if (a[j][l] != 0.0) blas::axpy(*n, step * a[j][l], slot(work, *n, k1 + l), state);
    const double t = *t0 + c[j] * step;
    f(pass, n, &t, state, slot(work, *n, k1 + j));
  }
}

// out = base + step sum_l w_l K_l over the nonzero w_l in increasing l (base
// null: 0), the K_l consecutive slots from `k1`.
inline void combine(const kiv_int *n, double step, int count, const double *w, const double *work, int k1,
                    const double *base, double *out) {
  if (base)
    blas::copy(*n, base, out);
  else
    std::fill(out, out + *n, 0.0);
  for (int l = 0; l < count; ++l)
    if (w[l] != 0.0) blas::axpy(*n, step * w[l], slot(work, *n, k1 + l), out);
}

// Where a pair keeps, in its work array, what a call of any pair uses: the
// first stage, the slot that holds F at the new state for the next call,
// the new state, X at the start, and the count of slots (the record after
// them); whether its last stage is F at the new state (first same as last)
// or the call evaluates F there once the step is taken.
struct Layout {
  int first_stage, last_stage, state, start, slots;
  bool last_stage_at_end;
  int estimate_order;
};

// One call of a pair: the start (begin), tries of `attempt` (its stages
// and its error, a control::Try) under the pairs' controller, then the
// record of the step taken and F at the new state for the next call, or,
// when T0 did not move, F(T0, X) kept there.
template <class Attempt>
void call(kiv_int *pass, kiv_fn_tx *f, const kiv_int *n, const double *hmin, const double *hmax, double *x,
          double *t0, double *h, kiv_int *fsal, double *work, kiv_int *status, const Layout &at, Attempt attempt) {
  if (control::outside_domain(*n, status)) return;
  double *const record = slot(work, *n, at.slots);
  const double t_begin = *t0;
  begin(pass, f, n, x, t0, fsal, slot(work, *n, at.start), record, slot(work, *n, at.last_stage),
        slot(work, *n, at.first_stage));
  double last = 0;
  auto try_step = [&](double step) -> std::optional<control::Try> {
    last = step;
    return attempt(step);
  };
  control::take_step(controller(at.estimate_order), *n, 1.0, *hmin, *hmax, slot(work, *n, at.state), x, t0, h,
                     status, try_step, [](bool) {});
  if (*t0 != t_begin) {
    record[1] = last;
    if (!at.last_stage_at_end) f(pass, n, t0, x, slot(work, *n, at.last_stage));
  } else {
    blas::copy(*n, slot(work, *n, at.first_stage), slot(work, *n, at.last_stage));
  }
}

}  // namespace kiv::pairs
