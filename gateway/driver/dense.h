// SPDX-License-Identifier: BSD-3-Clause
// What ivpSolve's driver computes between the engine's steps, with no host
// and no engine in it: the interpolant over a step, the location of an
// event inside a step, the column groups of a sparse Jacobian and the
// increments of finite differences.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace ivp::dense {

// One step from ta to tb with the state x and its derivative f at both ends
// (n values each). Between them the solution is the cubic Hermite
// polynomial of these four values: exact at both ends (the basis takes 0
// and 1 there exactly), and within a fraction of the step's error
// tolerance inside it for the engines' orders (bench/solve/README.md measures it).
struct Segment {
  double ta, tb;
  const double *xa, *fa, *xb, *fb;
  std::size_t n;
};

inline void hermite(const Segment &s, double t, double *x) {
  const double h = s.tb - s.ta;
  const double u = (t - s.ta) / h;
  const double v = 1 - u;
  const double wa = v * v * (1 + 2 * u), wb = u * u * (3 - 2 * u);
  const double da = h * u * v * v, db = -h * u * u * v;
  for (std::size_t i = 0; i < s.n; ++i) x[i] = wa * s.xa[i] + wb * s.xb[i] + da * s.fa[i] + db * s.fb[i];
}

// The derivative of the interpolant.
inline void hermite_derivative(const Segment &s, double t, double *f) {
  const double h = s.tb - s.ta;
  const double u = (t - s.ta) / h;
  const double v = 1 - u;
  const double w = 6 * u * v / h;  // d/dt of wb; that of wa is -w
  const double da = v * (1 - 3 * u), db = u * (3 * u - 2);
  for (std::size_t i = 0; i < s.n; ++i) f[i] = w * (s.xb[i] - s.xa[i]) + da * s.fa[i] + db * s.fb[i];
}

// Whether an event function's value crossed zero over a step, in the
// direction asked for (> 0: rising only, < 0: falling only, 0: either). A
// value that starts at zero has not crossed: an event that holds at the
// start of a run (or at the point where it last triggered) does not trigger
// again.
inline bool crosses(double before, double after, double direction) {
  if (!(before != 0) || std::isnan(after)) return false;
  const bool rising = before < 0 && after >= 0;
  const bool falling = before > 0 && after <= 0;
  return direction > 0 ? rising : direction < 0 ? falling : (rising || falling);
}

// The time at which g, which has the sign of ga at ta and has crossed at tb
// (gb zero or of the other sign), crosses zero: the Illinois variant of the
// regula falsi, with bisection whenever a secant step would not shrink the
// bracket by half in two steps, ended when the bracket is no wider than
// `width`. Returns the end of the final bracket on the far side, where g has
// crossed, so that a run restarted from there does not find the same event.
template <class G>
double locate(double ta, double ga, double tb, double gb, G &&g, double width) {
  double side = 0;  // which end the last two secant steps kept
  int since_halving = 0;
  double last_width = std::fabs(tb - ta);
  for (int pass = 0; pass < 200 && gb != 0 && std::fabs(tb - ta) > width; ++pass) {
    double t;
    if (since_halving == 2 && std::fabs(tb - ta) > 0.5 * last_width) {
      t = ta + 0.5 * (tb - ta);
      since_halving = 0;
      last_width = std::fabs(tb - ta);
    } else {
      t = tb - gb * (tb - ta) / (gb - ga);
      if (!(t > std::fmin(ta, tb) && t < std::fmax(ta, tb))) t = ta + 0.5 * (tb - ta);
      ++since_halving;
    }
    if (t == ta || t == tb) break;  // the bracket holds no double between its ends
    const double gt = g(t);
    if (std::isnan(gt)) break;
    if ((gt > 0) == (ga > 0) && gt != 0) {
      ta = t;
      ga = gt;
      if (side < 0) gb *= 0.5;  // Illinois: the end kept twice counts half
      side = -1;
    } else {
      tb = t;
      gb = gt;
      if (side > 0) ga *= 0.5;
      side = 1;
    }
  }
  return tb;
}

// Curtis, Powell and Reid's column groups: columns that share no row go into
// one group, so that one evaluation of f with all their increments at once
// gives all their columns. Greedy, column by column in order, each into the
// first group it fits; on a band of width w (w nonzero diagonals) that is w
// groups. The pattern is column-compressed: the rows of column j are
// rows[starts[j]] .. rows[starts[j + 1] - 1]; row_count is the number of
// rows (0: n, a square pattern). used (that many values) is scratch.
// Writes each column's group into group and returns the number of groups.
inline std::size_t column_groups(std::size_t n, const std::size_t *starts, const std::size_t *rows,
                                 std::size_t *group, std::size_t *used, std::size_t row_count = 0) {
  if (row_count == 0) row_count = n;
  // used[i] is the last group that row i was taken in, +1 (0: none yet),
  // valid while that group is the one being filled.
  std::size_t groups = 0;
  std::fill(group, group + n, std::numeric_limits<std::size_t>::max());
  std::size_t placed = 0;
  while (placed < n) {
    const std::size_t g = groups++;
    std::fill(used, used + row_count, 0);
    for (std::size_t j = 0; j < n; ++j) {
      if (group[j] != std::numeric_limits<std::size_t>::max()) continue;
      bool free = true;
      for (std::size_t k = starts[j]; k < starts[j + 1] && free; ++k) free = used[rows[k]] == 0;
      if (!free) continue;
      for (std::size_t k = starts[j]; k < starts[j + 1]; ++k) used[rows[k]] = 1;
      group[j] = g;
      ++placed;
    }
  }
  return groups;
}

// The increment of component j in a forward difference: the square root of
// the unit roundoff times the component's size, or its floor when it is
// smaller (the size below which its error is measured absolutely), away from
// zero in the direction of its sign. An increment of the component's own
// size keeps a difference of f from reaching into values that the component
// never takes (a concentration of 1e-13 moved by 1e-8).
inline double increment(double xj, double floor) {
  constexpr double root_u = 0x1p-26;  // sqrt of the unit roundoff 2^-53, rounded up
  double d = root_u * std::fmax(std::fabs(xj), floor);
  if (!(d > 0)) d = root_u;
  // The increment as the state holds it, so that the difference quotient
  // divides by what the state moved.
  const double moved = xj < 0 ? (xj - d) - xj : (xj + d) - xj;
  return moved != 0 ? moved : (xj < 0 ? -d : d);
}

// A forward difference across a jump in f is huge and wrong. One evaluation
// more shows it: at x - D (D the increments of all columns at once), a
// smooth f agrees with f(x) - J D to second order, while across a jump the
// row differs by about the jump itself, as much as the whole linear change.
// Returns whether row i of the Jacobian failed that test: its mismatch is
// more than a quarter of the sum of the magnitudes of its linear terms
// (plus a few rounding units of f).
inline bool row_jumps(double f0_i, double fback_i, double linear_i, double linear_magnitude_i) {
  constexpr double rounding = 64 * std::numeric_limits<double>::epsilon();
  const double mismatch = std::fabs(fback_i - (f0_i - linear_i));
  return mismatch > 0.25 * linear_magnitude_i + rounding * (std::fabs(f0_i) + std::fabs(fback_i));
}

// The default floor of the step at time t over a run from t0 to tf: one
// unit of the rounding of t (the smallest step that still moves t; a floor
// longer than that would refuse intervals that steps of one rounding unit
// can cross), but never below the square of the unit roundoff times the
// span (times 1 for spans longer than 1: a wide span such as [0 1e300] still
// starts with the steps its solution needs near 0), and never subnormal (a
// floor of 5e-324 at t = 0 lets a failing run halve its step a thousand
// times and crawl on steps no solution needs).
inline double default_floor(double t, double span) {
  const double at = std::fabs(t);
  const double unit = std::nextafter(at, std::numeric_limits<double>::infinity()) - at;
  constexpr double u2 = std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon();
  return std::fmax(std::fmax(unit, u2 * std::fmin(std::fabs(span), 1.0)), std::numeric_limits<double>::min());
}

}  // namespace ivp::dense
