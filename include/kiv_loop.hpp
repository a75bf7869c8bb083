// SPDX-License-Identifier: BSD-3-Clause
/*
 * kiv_loop.hpp - the integration loop over an engine step (C++).
 *
 * Integrates from T0 to T by one engine call per pass, the way the commands
 * do: each pass whose step is not shorter than what remains of the interval
 * is cut to land on T; when the engine accepts such a pass as it was, T is
 * reached and H goes back to the step in force before the cut, which is the
 * step to continue with. A pass whose step the engine shortened goes on from
 * where it got to.
 *
 *   kiv::Run run{t0, h, hmin, hmax};
 *   kiv::End end = kiv::integrate(run, t_end, [&](const double &floor) {
 *     kiv_int status;
 *     SRKE(&pass, f, &n, &floor, &run.hmax, &eps, &p, x, &run.t0, &run.h, work, &status);
 *     return status;
 *   });
 *
 * The step function makes one engine call from run.t0 with the step run.h,
 * the floor it is given and the cap run.hmax, and returns its status; the
 * engine advances run.t0, its state and run.h.
 *
 * An optional fourth argument sees every step that moved t0, once the step
 * is taken (on the last one with t0 exactly T), and returns false to end the
 * run there (End::stopped): a dense output, events, a bound on the work.
 */
#ifndef KIV_LOOP_HPP
#define KIV_LOOP_HPP

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kiv_engine.h"

namespace kiv {

/* Where a run stands: in, the start, the first step to try and the step
 * limits handed to every engine call; out, where the run ended and the step
 * to continue with. When x (n reals, the state the engine advances) and
 * before (scratch for n reals) are given, the loop also watches the state,
 * to end a run whose steps no longer change it (End::x_unchanged). */
struct Run {
  double t0;
  double h;
  double hmin, hmax;
  const double *x = nullptr;
  double *before = nullptr;
  std::size_t n = 0;
};

enum class End {
  reached,       /* t0 is T */
  failed,        /* an engine call returned KIV_STATUS_FAILED */
  /* A step left t0 where it was without growing, so every later pass would
   * repeat it: the step is below the rounding of t0, held there by the floor
   * and the tolerance (t0_unchanged), or by the cap |Hmax| (t0_unchanged_at_hmax). */
  t0_unchanged,
  t0_unchanged_at_hmax,
  /* The steps stayed below the cap, and stopped growing, while changing no
   * component of the state by more than a little beyond its rounding, with
   * T more steps of that size away than any run could take: a tolerance the
   * state cannot resolve. */
  x_unchanged,
  stopped, /* the caller's hook ended the run */
};

namespace loop {
/* A pass is idle when its step, below |Hmax|, changes no component of the
 * state by more than this fraction of its size and leaves T more than
 * `out_of_reach` such steps away. A step that changes the state so little
 * has a truncation error far below any tolerance: when the steps stay that
 * small, rounding is what holds them. */
inline constexpr double negligible_change = 0x1p-30;
inline constexpr double out_of_reach = 0x1p24;
/* Steps that can grow leave idleness within a few dozen passes (growth
 * doubles a step, or multiplies it by up to 5); this many idle passes in a
 * row show that they cannot. */
inline constexpr int idle_passes_to_end = 1000;
/* A step that grows is progress, however little it changes the state (one
 * at rest, or one that doubles from far below the state's rounding): an
 * idle pass whose step is at least this many times the step that began the
 * count begins it again. Steps held within a band begin it again no more
 * often than the band is wide in doublings. */
inline constexpr double growth_of_progress = 2;

inline bool barely_changed(std::size_t n, const double *before, const double *after) {
  for (std::size_t i = 0; i < n; ++i)
    if (!(std::fabs(after[i] - before[i]) <= negligible_change * std::fmax(std::fabs(after[i]), std::fabs(before[i]))))
      return false;
  return true;
}
}  // namespace loop

/* The hook of a run that has none. */
struct EveryStep {
  bool operator()(const Run &) const { return true; }
};

template <class Step, class Hook = EveryStep>
End integrate(Run &run, double t_end, Step &&step, Hook &&hook = Hook{}) {
  // The direction is that of T - T0 (also when they are equal, or when the
  // difference is not a number); only the size of H counts.
  run.h = (t_end - run.t0 < 0) ? 0 - std::fabs(run.h) : std::fabs(run.h);
  const bool watch = run.x != nullptr && run.before != nullptr;
  double saved = 0;
  int idle = 0;
  double idle_from = 0;  // the step of the pass that began the idle count
  for (;;) {
    const double remaining = t_end - run.t0;
    bool last = false;
    if (!(std::fabs(remaining) > std::fabs(run.h))) {
      saved = run.h;
      run.h = remaining;
      last = true;
    }
    // A floor longer than what remains would let the floor try step past T.
    const double floor = std::fabs(remaining) < std::fabs(run.hmin) ? std::fabs(remaining) : run.hmin;
    const double t0_before = run.t0, h_before = run.h;
    if (watch) std::copy(run.x, run.x + run.n, run.before);
    const kiv_int status = step(floor);
    // A cut step that the engine shortened has not reached T.
    if (last && std::fabs(run.h) < std::fabs(remaining)) last = false;
    if (status != KIV_STATUS_OK) return End::failed;
    if (last) {
      run.t0 = t_end;
      run.h = saved;
      return hook(run) ? End::reached : End::stopped;
    }
    if (run.t0 == t0_before && !(std::fabs(run.h) > std::fabs(h_before)))
      return std::fabs(run.h) >= std::fabs(run.hmax) ? End::t0_unchanged_at_hmax : End::t0_unchanged;
    if (run.t0 != t0_before && !hook(run)) return End::stopped;
    if (watch) {
      // The step accepted: H as it returned when the engine shortened the
      // one passed in, otherwise the one passed in.
      const double accepted = std::fmin(std::fabs(run.h), std::fabs(h_before));
      const bool idle_pass = accepted < std::fabs(run.hmax) &&
                             std::fabs(t_end - run.t0) > loop::out_of_reach * accepted &&
                             loop::barely_changed(run.n, run.before, run.x);
      const bool grown = accepted > idle_from && accepted >= loop::growth_of_progress * idle_from;
      if (!idle_pass) {
        idle = 0;
      } else if (idle == 0 || grown) {
        idle = 1;
        idle_from = accepted;
      } else {
        ++idle;
      }
      if (idle >= loop::idle_passes_to_end) return End::x_unchanged;
    }
  }
}

}  // namespace kiv

#endif /* KIV_LOOP_HPP */
