// Step-size rules shared by the engines. Only the magnitudes of Hmin and Hmax
// count; every step keeps the sign that gives the direction of integration.
#pragma once

#include <cmath>

#include "kiv_engine.h"

namespace kiv {

// The step after a rejection: h/2 while that stays above the floor |Hmin|,
// otherwise the floor itself with the sign of the halved step (+ for zero).
struct Reduced {
  double h;
  bool at_floor;
};
inline Reduced halve_to_floor(double h, double hmin) {
  const double half = h / 2;
  const double floor = std::fabs(hmin);
  if (std::fabs(half) > floor) return {half, false};
  return {half < 0 ? -floor : floor, true};
}

// The step proposed after a first try accepted with a small error: 2h, capped
// in magnitude at |Hmax|.
inline double double_capped(double h, double hmax) {
  const double twice = 2 * h;
  const double cap = std::fabs(hmax);
  if (std::fabs(twice) > cap) return twice < 0 ? -cap : cap;
  return twice;
}

// A try is usable only when every component of its estimate and new state is
// finite; IDAMAX may pass over a NaN, so it cannot tell.
inline bool all_finite(const kiv_int &n, const double *v) {
  for (kiv_int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

}  // namespace kiv
