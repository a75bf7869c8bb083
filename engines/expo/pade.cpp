// SPDX-License-Identifier: BSD-3-Clause
#include "pade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "blas.h"
#include "exact_exp.h"
#include "matrix_exp.h"

namespace kiv::expm {

namespace {

// Diagonal Pade approximants r_m = q_m(A)^-1 p_m(A) of exp: the coefficients
// b_j of p_m(x) = sum b_j x^j (q_m(x) = p_m(-x)), exact integers.
constexpr double pade3[] = {120.0, 60.0, 12.0, 1.0};
constexpr double pade5[] = {30240.0, 15120.0, 3360.0, 420.0, 30.0, 1.0};
constexpr double pade7[] = {17297280.0, 8648640.0, 1995840.0, 277200.0, 25200.0, 1512.0, 56.0, 1.0};
constexpr double pade9[] = {17643225600.0, 8821612800.0, 2075673600.0, 302702400.0, 30270240.0,
                            2162160.0,     110880.0,     3960.0,       90.0,        1.0};
constexpr double pade13[] = {64764752532480000.0, 32382376266240000.0, 7771770303897600.0,
                             1187353796428800.0,  129060195264000.0,   10559470521600.0,
                             670442572800.0,      33522128640.0,       1323241920.0,
                             40840800.0,          960960.0,            16380.0,
                             182.0,               1.0};

struct Degree {
  int m;
  const double *b;
  double theta;  // largest alpha(A) for which r_m has backward error <= 2^-53
};
constexpr Degree degrees[] = {
    {3, pade3, 1.495585217958292e-2}, {5, pade5, 2.539398330063230e-1}, {7, pade7, 9.504178996162932e-1},
    {9, pade9, 2.097847961257068e0},  {13, pade13, 5.371920351148152e0},
};

constexpr double unit_roundoff = 0x1p-53;

// |c_{2m+1}| = (m!)^2 / ((2m)! (2m+1)!), the leading coefficient of the
// Pade error exp(x) - r_m(x).
double leading_error_coefficient(int m) {
  double c = 1.0;
  for (int k = 1; k <= m; ++k) c *= k;
  c *= c;
  for (int k = 1; k <= 2 * m + 1; ++k) c /= k;
  for (int k = 1; k <= 2 * m; ++k) c /= k;
  return c;
}

// log2 ||(|A|)^p||_1, exactly: for a non-negative matrix the norm is the
// largest entry of e^T |A|^p, formed by p vector-matrix products (rescaled as
// they go, so that no power overflows).
double log2_norm1_of_abs_power(std::size_t n, const double *a, int p, double *row, double *next) {
  std::fill(row, row + n, 1.0);
  double log2_scale = 0;
  for (int k = 0; k < p; ++k) {
    double largest = 0;
    for (std::size_t j = 0; j < n; ++j) {
      double sum = 0;
      for (std::size_t i = 0; i < n; ++i) sum += row[i] * std::fabs(a[i + j * n]);
      next[j] = sum;
      largest = std::max(largest, sum);
    }
    if (largest == 0) return -std::numeric_limits<double>::infinity();
    int exponent;
    std::frexp(largest, &exponent);
    for (std::size_t j = 0; j < n; ++j) row[j] = std::ldexp(next[j], -exponent);
    log2_scale += exponent;
  }
  return log2_scale + std::log2(*std::max_element(row, row + n));
}

// A count of squarings from a base-2 logarithm, held to a range that covers
// every finite matrix (its norm is below n 2^1024).
int squarings(double log2_value) {
  constexpr double most = 1100 + 64;
  if (!(log2_value > 0)) return 0;
  return static_cast<int>(std::min(std::ceil(log2_value), most));
}

// Extra squarings that the degree-m approximant of 2^-s A needs so that the
// rounding errors of its evaluation stay at the unit roundoff (zero for most
// matrices). log2_abs_power is log2 ||(|A|)^(2m+1)||_1 of the unscaled A.
int ell(int m, double log2_abs_power, double norm, int s) {
  const double log2_alpha =
      std::log2(leading_error_coefficient(m)) + log2_abs_power - std::log2(norm) - 2.0 * m * s;
  return squarings((log2_alpha - std::log2(unit_roundoff)) / (2 * m));
}

void add_scaled(std::size_t count, double a, const double *x, double *y) {
  for (std::size_t i = 0; i < count; ++i) y[i] += a * x[i];
}

void add_identity(std::size_t n, double a, double *y) {
  for (std::size_t i = 0; i < n; ++i) y[i + i * n] += a;
}

// The approximant r_m and the number s of squarings: exp(A) = r_m(2^-s A)^(2^s).
struct Scaling {
  const Degree *degree;
  int s;
};

// The lowest degree whose backward error bound holds for A, and for degree
// 13 the squarings, from d_k = ||A^k||^(1/k): exact for the powers formed,
// sub-multiplicative bounds for the others. alpha_p = max(d_2p, d_2p+2)
// bounds the Pade error far more tightly than ||A|| for non-normal A. Leaves
// A^2 and, where they were needed, A^4 and A^6 of the unscaled A in w.
Scaling choose_degree(kiv_int n_in, const double *a, double norm_a, const Workspace &w) {
  const std::size_t n = static_cast<std::size_t>(n_in);
  blas::gemm(n_in, a, a, w.a2);
  const double n2 = norm1(n, w.a2);
  if (std::sqrt(n2) <= degrees[0].theta &&
      ell(3, log2_norm1_of_abs_power(n, a, 7, w.row, w.next), norm_a, 0) == 0)
    return {&degrees[0], 0};

  blas::gemm(n_in, w.a2, w.a2, w.a4);
  const double n4 = norm1(n, w.a4);
  const double eta2 = std::max(std::pow(n4, 1.0 / 4), std::pow(n4 * n2, 1.0 / 6));
  if (eta2 <= degrees[1].theta && ell(5, log2_norm1_of_abs_power(n, a, 11, w.row, w.next), norm_a, 0) == 0)
    return {&degrees[1], 0};

  blas::gemm(n_in, w.a4, w.a2, w.a6);
  const double n6 = norm1(n, w.a6);
  const double d4 = std::pow(n4, 1.0 / 4), d6 = std::pow(n6, 1.0 / 6);
  const double d8 = std::min(d4, std::pow(n6 * n2, 1.0 / 8));
  const double eta3 = std::max(d6, d8);
  for (const Degree *d = &degrees[2]; d <= &degrees[3]; ++d)
    if (eta3 <= d->theta &&
        ell(d->m, log2_norm1_of_abs_power(n, a, 2 * d->m + 1, w.row, w.next), norm_a, 0) == 0)
      return {d, 0};

  const double d10 = std::min(std::pow(n4 * n6, 1.0 / 10), std::pow(n2 * n2 * n6, 1.0 / 10));
  const double eta5 = std::min(eta3, std::max(d8, d10));
  const Degree *chosen = &degrees[4];
  // A norm that overflowed leaves eta5 infinite: the most squarings.
  int s = squarings(std::isfinite(eta5) ? std::log2(eta5 / chosen->theta) : 1e9);
  s += ell(13, log2_norm1_of_abs_power(n, a, 27, w.row, w.next), norm_a, s);
  return {chosen, s};
}

// The scaled matrix 2^-s A (in w.t, or A itself when s = 0) and its even
// powers: those formed from the unscaled A are rescaled exactly, or formed
// again if they overflowed.
const double *scale_powers(kiv_int n_in, const double *a, int s, const Workspace &w) {
  if (s == 0) return a;
  const std::size_t nn = static_cast<std::size_t>(n_in) * static_cast<std::size_t>(n_in);
  for (std::size_t i = 0; i < nn; ++i) w.t[i] = std::ldexp(a[i], -s);
  bool finite = true;
  for (std::size_t i = 0; i < nn; ++i) {
    w.a2[i] = std::ldexp(w.a2[i], -2 * s);
    w.a4[i] = std::ldexp(w.a4[i], -4 * s);
    w.a6[i] = std::ldexp(w.a6[i], -6 * s);
    finite = finite && std::isfinite(w.a2[i]) && std::isfinite(w.a4[i]) && std::isfinite(w.a6[i]);
  }
  if (!finite) {
    blas::gemm(n_in, w.t, w.t, w.a2);
    blas::gemm(n_in, w.a2, w.a2, w.a4);
    blas::gemm(n_in, w.a4, w.a2, w.a6);
  }
  return w.t;
}

// U = A (odd part) and V = even part of p_m(A), for the scaled A `as` whose
// even powers are in w, into w.u and w.v. inner is n-by-n scratch.
void pade_parts(kiv_int n_in, const Degree &degree, const double *as, const Workspace &w, double *inner) {
  const std::size_t n = static_cast<std::size_t>(n_in);
  const std::size_t nn = n * n;
  const double *b = degree.b;
  if (degree.m == 13) {
    std::fill(inner, inner + nn, 0.0);
    add_scaled(nn, b[13], w.a6, inner);
    add_scaled(nn, b[11], w.a4, inner);
    add_scaled(nn, b[9], w.a2, inner);
    blas::gemm(n_in, w.a6, inner, w.v);  // v as scratch for A6 (b13 A6 + b11 A4 + b9 A2)
    add_scaled(nn, b[7], w.a6, w.v);
    add_scaled(nn, b[5], w.a4, w.v);
    add_scaled(nn, b[3], w.a2, w.v);
    add_identity(n, b[1], w.v);
    blas::gemm(n_in, as, w.v, w.u);

    std::fill(inner, inner + nn, 0.0);
    add_scaled(nn, b[12], w.a6, inner);
    add_scaled(nn, b[10], w.a4, inner);
    add_scaled(nn, b[8], w.a2, inner);
    blas::gemm(n_in, w.a6, inner, w.v);
    add_scaled(nn, b[6], w.a6, w.v);
    add_scaled(nn, b[4], w.a4, w.v);
    add_scaled(nn, b[2], w.a2, w.v);
    add_identity(n, b[0], w.v);
    return;
  }
  const double *powers[] = {nullptr, w.a2, w.a4, w.a6, nullptr};
  if (degree.m == 9) {
    double *const a8 = w.u;  // u is free until the odd part is formed
    blas::gemm(n_in, w.a4, w.a4, a8);
    powers[4] = a8;
  }
  const int half = (degree.m - 1) / 2;
  std::fill(inner, inner + nn, 0.0);
  std::fill(w.v, w.v + nn, 0.0);
  add_identity(n, b[1], inner);
  add_identity(n, b[0], w.v);
  for (int k = 1; k <= half; ++k) {
    add_scaled(nn, b[2 * k + 1], powers[k], inner);
    add_scaled(nn, b[2 * k], powers[k], w.v);
  }
  blas::gemm(n_in, as, inner, w.u);
}

// e = r_m = (V - U)^-1 (V + U), then squared s times. The denominator goes
// in w.t (the scaled A is no longer needed), which then serves the squaring.
// For an upper triangular A (upper_a not null: A itself), the exact diagonal
// of r_m, then the exact band of each square exp(2^-k A), replaces the
// computed one, so that the squarings do not spread its rounding errors
// (Al-Mohy and Higham 2009, section 2, Code Fragment 2.1).
void solve_and_square(kiv_int n_in, int s, const Workspace &w, const double *upper_a, double *e) {
  const std::size_t n = static_cast<std::size_t>(n_in);
  for (std::size_t i = 0; i < n * n; ++i) {
    w.t[i] = w.v[i] - w.u[i];
    e[i] = w.v[i] + w.u[i];
  }
  if (blas::getrf(n_in, w.t, w.pivots) != 0) throw Failure{};
  blas::getrs(n_in, n_in, w.t, w.pivots, e);

  if (upper_a)
    for (std::size_t i = 0; i < n; ++i) e[i + i * n] = std::exp(std::ldexp(upper_a[i + i * n], -s));
  double *from = e, *to = w.t;
  for (int k = s - 1; k >= 0; --k) {
    blas::gemm(n_in, from, from, to);
    std::swap(from, to);
    if (upper_a) set_exact_band(n, upper_a, Triangle::upper, k, from);
  }
  if (from != e) std::memcpy(e, from, n * n * sizeof(double));
}

}  // namespace

// Kept out of line (and so in a file apart from its one caller): inlined
// into that caller, GCC 12 compiles the |A|^p products of the degree
// choice into 10% more instructions (valgrind), a few per cent of the time
// from n = 8 to 64.
[[gnu::noinline]] void exponential_core(kiv_int n_in, const double *a, bool upper, double *e,
                                        const Workspace &w) {
  const std::size_t n = static_cast<std::size_t>(n_in);
  const double norm_a = norm1(n, a);
  if (norm_a == 0) {  // exp(0) = I
    std::fill(e, e + n * n, 0.0);
    add_identity(n, 1.0, e);
    return;
  }
  const Scaling scaling = choose_degree(n_in, a, norm_a, w);
  const double *const as = scale_powers(n_in, a, scaling.s, w);
  pade_parts(n_in, *scaling.degree, as, w, e);  // e serves as scratch until it receives the result
  solve_and_square(n_in, scaling.s, w, upper ? a : nullptr, e);
}

}  // namespace kiv::expm
