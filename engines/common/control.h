// SPDX-License-Identifier: BSD-3-Clause
// Step-size control of the engines: the error measure of a try, the decision
// that follows it, and the tries of one call. Every engine runs the same
// rules; where they differ they name a policy. Only the magnitudes of Hmin and
// Hmax count, and every step keeps the sign that gives the direction.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "blas.h"
#include "kiv_engine.h"

namespace kiv::control {

// The largest component of the estimate, divided by the largest component
// magnitude of the new state when that is at least P. IDAMAX's first largest
// component is the one that counts.
inline double error_measure(const kiv_int &n, const double *estimate, const double *new_state, double p) {
  double m = std::fabs(estimate[blas::iamax(n, estimate) - 1]);
  const double s = std::fabs(new_state[blas::iamax(n, new_state) - 1]);
  if (s >= p) m /= s;
  return m;
}

// A try may be accepted only when every component of its estimate and new
// state is finite: IDAMAX may pass over a NaN, so the measure cannot tell.
inline bool all_finite(const kiv_int &n, const double *v) {
  for (kiv_int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// What control needs to know of a try.
struct Try {
  double m;     // the error measure
  bool usable;  // finite, and for a Rosenbrock try a regular iteration matrix
};

// Where a measure that lands exactly on a bound falls. A measure that is not
// a number passes every bound: the tries that give one (0/0, a zero estimate
// of a zero state, or an eps that is not a number) have nothing to reject.
enum class AtBound { passes, fails };

inline bool within(double m, double bound, AtBound at) {
  return at == AtBound::passes ? !(m > bound) : !(m >= bound);
}

// Step after a rejection: h times the factor while that stays above the floor
// |Hmin|; otherwise the floor itself, signed like the reduced step (+ for 0).
// A reduction that leaves the step as it was (an infinite step, or the
// smallest subnormal one) goes to the floor too: it would be tried forever.
struct Reduced {
  double h;
  bool at_floor;
};
inline Reduced reduce_to_floor(double h, double factor, double hmin) {
  const double reduced = h * factor;
  const double floor = std::fabs(hmin);
  if (std::fabs(reduced) > floor && reduced != h) return {reduced, false};
  return {reduced < 0 ? -floor : floor, true};
}

// N < 1 lies outside every entry's domain: such a call fails and touches
// nothing else (IDAMAX's position, less one, would index before the arrays).
inline bool outside_domain(const kiv_int &n, kiv_int *status) {
  if (n >= 1) return false;
  *status = KIV_STATUS_FAILED;
  return true;
}

// Growth is limited to |Hmax|, or, where growth never shortens the step, to
// the larger of |Hmax| and the accepted step.
enum class Cap { hmax, hmax_or_accepted };

inline double capped(double proposed, double accepted, double hmax, Cap cap) {
  const double limit = cap == Cap::hmax ? std::fabs(hmax) : std::max(std::fabs(hmax), std::fabs(accepted));
  if (std::fabs(proposed) > limit) return proposed < 0 ? -limit : limit;
  return proposed;
}

// Halving and doubling (England's and Lawson's engines): a rejection halves
// the step down to the floor; a first try accepted with a measure of at most
// eps/32 proposes twice the step, capped at |Hmax|. The engines differ only in
// where a measure exactly on eps or on eps/32 falls.
inline constexpr double halving = 0.5;
inline constexpr double doubling = 2.0;
inline constexpr double growth_fraction = 1.0 / 32;

struct Halving {
  AtBound at_eps;
  AtBound at_growth_threshold;
};
// England: m = eps is rejected, m = eps/32 grows.
inline constexpr Halving england{AtBound::fails, AtBound::passes};
// Lawson: m = eps is accepted, m = eps/32 does not grow.
inline constexpr Halving lawson{AtBound::passes, AtBound::fails};

// Error-based factors (the Rosenbrock engine): safety (eps/m)^exponent,
// held to a range, shrink a rejected step and grow an accepted first try;
// a try that cannot be used at all shrinks by a fixed factor.
struct ErrorBased {
  AtBound at_eps;
  double exponent;  // 1/(q+1) for an estimate of order q + 1 in h
  double safety;
  double shrink_least, shrink_most;
  double grow_least, grow_most;
  double shrink_unusable;
};
// The Rosenbrock engine's, for an embedded solution of order 3 as in RODASP
// (the engine takes the exponent of its method's table).
inline constexpr ErrorBased rosenbrock{AtBound::passes, 1.0 / 4, 0.9, 0.2, 0.9, 1.0, 5.0, 0.25};

inline double factor(const ErrorBased &p, double eps, double m, double least, double most) {
  if (!(m > 0)) return most;
  const double f = p.safety * std::pow(eps / m, p.exponent);
  return std::isnan(f) ? least : std::clamp(f, least, most);
}

// The marks a call keeps over its tries.
struct Marks {
  bool first_try = true;
  bool floor_try = false;
};

enum class Verdict { accept, retry, fail };

struct Decision {
  Verdict verdict;
  double h;        // accept: the step proposed for the next call; retry: the next try
  bool floor_try;  // retry: the next try is at the floor
};

inline Decision after_try(const Halving &p, const Marks &marks, const Try &t, double eps, double h, double hmin,
                          double hmax) {
  if (t.usable && within(t.m, eps, p.at_eps)) {
    const bool grow = marks.first_try && within(t.m, growth_fraction * eps, p.at_growth_threshold);
    return {Verdict::accept, grow ? capped(doubling * h, h, hmax, Cap::hmax) : h, false};
  }
  if (marks.floor_try) return {Verdict::fail, h, true};
  const Reduced next = reduce_to_floor(h, halving, hmin);
  return {Verdict::retry, next.h, next.at_floor};
}

inline Decision after_try(const ErrorBased &p, const Marks &marks, const Try &t, double eps, double h, double hmin,
                          double hmax) {
  if (t.usable && within(t.m, eps, p.at_eps)) {
    if (!marks.first_try) return {Verdict::accept, h, false};
    const double grown = h * factor(p, eps, t.m, p.grow_least, p.grow_most);
    return {Verdict::accept, capped(grown, h, hmax, Cap::hmax_or_accepted), false};
  }
  if (marks.floor_try) return {Verdict::fail, h, true};
  const double shrink = t.usable ? factor(p, eps, t.m, p.shrink_least, p.shrink_most) : p.shrink_unusable;
  const Reduced next = reduce_to_floor(h, shrink, hmin);
  return {Verdict::retry, next.h, next.at_floor};
}

// The step t really makes from t0 with a step of h: t0 + h as it rounds, less
// t0. The state must advance by this, or it runs ahead of (or behind) its
// time by up to half an ulp of t0 a step, whatever eps is. It is h wherever
// t0 + h is exact; where that sum is not finite, h itself.
inline double step_t_makes(double t0, double h) {
  const double moved = (t0 + h) - t0;
  return std::isfinite(moved) ? moved : h;
}

// The tries of one engine call, from the H passed in, until one is accepted
// (T0 and X advance by the step t really makes, H takes the step proposed for
// the next call) or the call fails (status 65; T0 and X stay, H is the step of
// the last try). H carries the steps as control sets them; each try is of the
// step t makes with it (step_t_makes). A step that t cannot make at all, one
// below the rounding of T0, is a try of no error whose new state is X, with
// no callback to call. H = 0 asks for nothing to be integrated: its try is
// made and accepted in place, whatever it measures. attempt(step) returns the
// Try of a step, leaving its new state at new_state, or nothing when the step
// cannot be formed at all, which fails the call at once; rejected(halved)
// hears of each retry before it is made, halved telling whether the next step
// is exactly half of the rejected one (and not a floor try), so that what the
// rejected try formed for its half steps serves the next.
template <class Policy, class Attempt, class Rejected>
void take_step(const Policy &policy, const kiv_int &n, double eps, double hmin, double hmax,
               const double *new_state, double *x, double *t0, double *h, kiv_int *status, Attempt &&attempt,
               Rejected &&rejected) {
  *status = KIV_STATUS_OK;
  Marks marks;
  double step = step_t_makes(*t0, *h);
  for (;;) {
    const std::optional<Try> t = step == 0 && *h != 0 ? std::optional<Try>(Try{0, true}) : attempt(step);
    Decision d = t ? after_try(policy, marks, *t, eps, *h, hmin, hmax) : Decision{Verdict::fail, *h, false};
    if (t && marks.first_try && *h == 0) d = {Verdict::accept, *h, false};
    switch (d.verdict) {
      case Verdict::accept:
        if (step != 0) {
          *t0 = *t0 + step;
          blas::copy(n, new_state, x);
        }
        *h = d.h;
        return;
      case Verdict::fail:
        *status = KIV_STATUS_FAILED;
        return;
      case Verdict::retry: {
        const double next = step_t_makes(*t0, d.h);
        *h = d.h;
        marks = {false, d.floor_try};
        rejected(step != 0 && !d.floor_try && next == halving * step);
        step = next;
        break;
      }
    }
  }
}

}  // namespace kiv::control
