// SPDX-License-Identifier: BSD-3-Clause
// The exponential of matrices that have exact formulas: 2-by-2 in closed
// form, and the diagonal and first off-diagonal of a triangular one. Apart
// from the Pade core (pade.h) because they are not approximations: they hold
// to a few units of roundoff where the squaring alone loses digits in
// proportion to the number of squarings, and the core calls on them to put
// the exact band back after each squaring. Inline, as they were when one
// file held them all: a call in place of each would cost the 2-by-2 and
// triangular exponentials some 2% more instructions.
#pragma once

#include <cmath>
#include <cstddef>

#include "double_double.h"

namespace kiv::expm {

enum class Triangle { none, upper, lower };  // a diagonal matrix counts as upper


namespace detail {

// (e^l1 - e^l2) / (l1 - l2) = e^a sinh(x) / x with a = (l1 + l2)/2 and
// x = (l1 - l2)/2, free of the cancellation of the first form for nearly
// equal l1, l2 (Higham, Functions of Matrices, SIAM 2008, (10.42)). a and x
// are carried to twice the precision, since e^a and sinh(x) magnify their
// rounding errors by |a| and |x|. Finite wherever the result is.
inline double exp_divided_difference(double l1, double l2) {
  const Sum sum = two_sum(l1, l2), difference = two_sum(l1, -l2);
  const Sum a{0.5 * sum.hi, 0.5 * sum.lo};
  const double sign = difference.hi < 0 ? -0.5 : 0.5;  // sinh(x) / x is even
  const Sum x{sign * difference.hi, sign * difference.lo};
  if (x.hi == 0) return exp_of(a);
  if (x.hi > 700 || std::fabs(a.hi) > 700)  // e^a or sinh(x) alone out of range
    return std::exp(a.hi + x.hi - std::log(2 * x.hi)) * -std::expm1(-2 * x.hi);
  double sinhc = std::sinh(x.hi) / x.hi;
  sinhc += (std::cosh(x.hi) - sinhc) * (x.lo / x.hi);
  return exp_of(a) * sinhc;
}

}  // namespace detail

// For a triangular T, the diagonal of exp(2^-k T) and its first off-diagonal
// on T's side are known exactly: exp of the diagonal, and for each 2-by-2
// block [l1 t; 0 l2] the entry t (e^l1 - e^l2) / (l1 - l2). Writes them into
// E, leaving the rest of E alone.
inline void set_exact_band(std::size_t n, const double *t, Triangle side, int k, double *e) {
  for (std::size_t i = 0; i < n; ++i) e[i + i * n] = std::exp(std::ldexp(t[i + i * n], -k));
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t at = side == Triangle::upper ? i + (i + 1) * n : (i + 1) + i * n;
    const double l1 = std::ldexp(t[i + i * n], -k), l2 = std::ldexp(t[(i + 1) + (i + 1) * n], -k);
    const double tk = std::ldexp(t[at], -k);
    e[at] = tk == 0 ? 0.0 : tk * detail::exp_divided_difference(l1, l2);
  }
}

inline Triangle triangle_of(std::size_t n, const double *a) {
  bool upper = true, lower = true;
  for (std::size_t j = 0; j < n && (upper || lower); ++j)  // a full matrix stops after a column or two
    for (std::size_t i = 0; i < n; ++i) {
      if (i > j && a[i + j * n] != 0) upper = false;
      if (i < j && a[i + j * n] != 0) lower = false;
    }
  return upper ? Triangle::upper : lower ? Triangle::lower : Triangle::none;
}

// exp(A) of a finite 2-by-2 A = [a b; c d] in closed form, false (E
// untouched) where it would leave the range of double. A triangular A is its
// exact band. Else, with mu = (a + d)/2 and
// delta = (a - d)/2, M = A - mu I has M^2 = q2 I, q2 = delta^2 + bc
// (Cayley-Hamilton), so that
//   exp(A) = e^mu (cosh(q) I + sinh(q)/q M),  q = sqrt(q2),
// read as e^mu (cos(w) I + sin(w)/w M), w = sqrt(-q2), for complex
// eigenvalues. mu, delta, q2 and q are carried to twice the precision: e^mu,
// cosh(q) and cos(w) magnify the rounding errors of their arguments by |mu|,
// q and w, and q2 would lose them all where delta^2 and -bc nearly cancel
// (nearly equal eigenvalues, where cosh and sinh(q)/q are smooth in q2).
inline bool two_by_two(const double *a, double *e) {
  const double a11 = a[0], a21 = a[1], a12 = a[2], a22 = a[3];
  const Triangle side = a21 == 0 ? Triangle::upper : a12 == 0 ? Triangle::lower : Triangle::none;
  if (side != Triangle::none) {
    e[1] = e[2] = 0;
    set_exact_band(2, a, side, 0, e);
    return true;
  }
  const Sum sum = two_sum(a11, a22), difference = two_sum(a11, -a22);
  const Sum mu{0.5 * sum.hi, 0.5 * sum.lo}, delta{0.5 * difference.hi, 0.5 * difference.lo};
  const Sum square = two_product(delta.hi, delta.hi), bc = two_product(a12, a21);
  const Sum lead = two_sum(square.hi, bc.hi);
  const Sum q2 = two_sum(lead.hi, lead.lo + (square.lo + bc.lo + 2 * delta.hi * delta.lo));
  if (!(std::fabs(mu.hi) <= 700 && std::isfinite(q2.hi) && q2.hi <= 700.0 * 700.0)) return false;

  double c = 1, s = 1;  // cosh(q) and sinh(q)/q, or cos(w) and sin(w)/w
  if (q2.hi != 0) {
    const bool real = q2.hi > 0;
    const Sum r = sqrt_of(real ? q2 : Sum{-q2.hi, -q2.lo});
    const double ch = real ? std::cosh(r.hi) : std::cos(r.hi);
    const double sh = real ? std::sinh(r.hi) : std::sin(r.hi);
    c = ch + (real ? sh : -sh) * r.lo;  // first order in r.lo
    s = sh / r.hi;
    s += (ch - s) * (r.lo / r.hi);
  }
  const double em = exp_of(mu);
  const double sd = s * delta.hi + s * delta.lo;
  const double e11 = em * (c + sd), e22 = em * (c - sd);
  const double e21 = em * (s * a21), e12 = em * (s * a12);
  if (!(std::isfinite(e11) && std::isfinite(e21) && std::isfinite(e12) && std::isfinite(e22))) return false;
  e[0] = e11;
  e[1] = e21;
  e[2] = e12;
  e[3] = e22;
  return true;
}

}  // namespace kiv::expm
