// SPDX-License-Identifier: BSD-3-Clause
// Sums and products carried to twice the precision, for the exact formulas
// of the matrix exponential (exact_exp.h): there e^mu, cosh(q) and sinh(x)
// magnify the rounding errors of their arguments by |mu|, q and |x|, so the
// arguments are formed as hi + lo. Inline, since they sit inside arithmetic
// that a call would only slow.
#pragma once

#include <cmath>

namespace kiv::expm {

// Error-free transformations: hi + lo is exactly a + b, or a b (Knuth's
// two-sum; the product's error by a fused multiply-add).
struct Sum {
  double hi, lo;
};

inline Sum two_sum(double a, double b) {
  const double s = a + b, bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

inline Sum two_product(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

// sqrt(x.hi + x.lo) as hi + lo, for x.hi > 0: one Newton correction.
inline Sum sqrt_of(Sum x) {
  const double r = std::sqrt(x.hi);
  return {r, (std::fma(-r, r, x.hi) + x.lo) / (2 * r)};
}

// e^(a.hi + a.lo), the tail to first order.
inline double exp_of(Sum a) {
  const double e = std::exp(a.hi);
  return e + e * a.lo;
}

}  // namespace kiv::expm
