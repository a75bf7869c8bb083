// SPDX-License-Identifier: BSD-3-Clause
// The matrix exponential on matrices whose exponentials are known, against
// the condition-scaled unit roundoff, and on those with exact formulas (2 by
// 2, triangular) to a few units of roundoff; non-finite elements reported as
// status 65. Its memory and its failures are in matrix_exp_memory_test.cpp.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "matrix_exp.h"
#include "support.h"

namespace kiv::test {
namespace {

using Matrix = std::vector<double>;  // column by column
constexpr double u = std::numeric_limits<double>::epsilon() / 2;

double norm1(int n, const Matrix &a) {
  double best = 0;
  for (int j = 0; j < n; ++j) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += std::fabs(a[i + j * n]);
    best = std::max(best, s);
  }
  return best;
}

// exp(A) in long double: Taylor series of 2^-k A, then k squarings. Accurate
// far beyond double for the moderate matrices it is used on.
Matrix reference_exp(int n, const Matrix &a) {
  const int k = 12;
  std::vector<long double> s(a.begin(), a.end()), term(n * n), sum(n * n), next(n * n);
  for (auto &v : s) v = std::ldexp(v, -k);
  for (int i = 0; i < n * n; ++i) term[i] = sum[i] = (i % (n + 1) == 0) ? 1 : 0;
  for (int j = 1; j < 40; ++j) {
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        long double v = 0;
        for (int q = 0; q < n; ++q) v += term[r + q * n] * s[q + c * n];
        next[r + c * n] = v / j;
      }
    term = next;
    for (int i = 0; i < n * n; ++i) sum[i] += term[i];
  }
  for (int q = 0; q < k; ++q) {
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        long double v = 0;
        for (int m = 0; m < n; ++m) v += sum[r + m * n] * sum[m + c * n];
        next[r + c * n] = v;
      }
    sum = next;
  }
  return Matrix(sum.begin(), sum.end());
}

// Relative 1-norm error of MATEXP's exp(A) against expected; A must only be read.
double relative_error(int n, const Matrix &a, const Matrix &expected) {
  Matrix e(n * n, nan), a_copy = a;
  const kiv_int nk = n;
  const double tol = 1e-3;
  kiv_int status = -1;
  MATEXP(&nk, a_copy.data(), e.data(), &tol, &status);
  EXPECT_EQ(status, KIV_STATUS_OK);
  EXPECT_TRUE(same_bits(a_copy, a)) << "A must only be read";
  Matrix diff(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) diff[i] = e[i] - expected[i];
  return norm1(n, diff) / norm1(n, expected);
}

struct Case {
  const char *name;
  int n;
  Matrix a;
  Matrix expected;  // empty: the long-double reference
  double condition; // the tolerance is 16 n u times this
};

const double e1 = std::exp(1.0), e2 = std::exp(-2.0), e35 = std::exp(3.5);
const double th = 1000.0;
const double s50 = std::exp(-50.0);

std::vector<Case> cases() {
  return {
      {"zero", 3, Matrix(9, 0.0), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {"diagonal", 3, {1, 0, 0, 0, -2, 0, 0, 0, 3.5}, {e1, 0, 0, 0, e2, 0, 0, 0, e35}, 4},
      {"nilpotent", 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0.5, 1, 1}, 1},
      {"nilpotent shifted far left", 3, {-50, 0, 0, 1, -50, 0, 0, 1, -50},
       {s50, 0, 0, s50, s50, 0, 0.5 * s50, s50, s50}, 60},
      {"rotation by 0.75", 2, {0, 0.75, -0.75, 0}, {std::cos(0.75), std::sin(0.75), -std::sin(0.75), std::cos(0.75)}, 2},
      {"1 by 1", 1, {2.5}, {std::exp(2.5)}, 3},
      {"1 by 1, strongly negative", 1, {-700}, {std::exp(-700.0)}, 700},
      {"huge off-diagonal element", 2, {-1, 0, 1e6, -2}, {std::exp(-1.0), 0, 1e6 * (std::exp(-1.0) - std::exp(-2.0)), std::exp(-2.0)}, 4},
      {"rotation by 1000, large norm", 2, {0, th, -th, 0}, {std::cos(th), std::sin(th), -std::sin(th), std::cos(th)}, 2 * th},
      {"dense, moderate", 4, {0.3, -0.2, 0.1, 0.7, 0.5, -1.1, 0.4, 0.2, -0.6, 0.8, 0.9, -0.3, 0.25, 0.1, -0.4, 0.6}, {}, 20},
  };
}

class KnownExponentials : public ::testing::TestWithParam<Case> {};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

TEST_P(KnownExponentials, WithinTheConditionScaledRoundoff) {
  const Case &c = GetParam();
  const Matrix expected = c.expected.empty() ? reference_exp(c.n, c.a) : c.expected;
  EXPECT_LE(relative_error(c.n, c.a, expected), 16 * c.n * u * c.condition) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Matexp, KnownExponentials, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return test_name(info.param.name); });

// Exact exponentials, evaluated in long double and rounded once.

// A = V diag(l1, l2) V^-1 with V = [1 3; 2 4]: exact in double for the l1, l2
// used here, and exp(A) = V diag(e^l1, e^l2) V^-1, with e^l2 - e^l1 through
// expm1 so that nearly equal l1, l2 lose nothing.
std::pair<Matrix, Matrix> through_v(long double l1, long double l2) {
  const long double f1 = std::exp(l1), g = f1 * std::expm1(l2 - l1);  // g = e^l2 - e^l1
  const auto d = [](long double x) { return static_cast<double>(x); };
  return {Matrix{d(-2 * l1 + 3 * l2), d(-4 * l1 + 4 * l2), d(1.5L * (l1 - l2)), d(3 * l1 - 2 * l2)},
          Matrix{d(f1 + 3 * g), d(4 * g), d(-1.5L * g), d(f1 - 2 * g)}};
}

// A = [mu -p; q mu], p q > 0, eigenvalues mu +- i w, w = sqrt(p q):
// exp(A) = e^mu [cos w, -p sin(w)/w; q sin(w)/w, cos w].
std::pair<Matrix, Matrix> complex_pair(long double mu, long double p, long double q) {
  const long double w = std::sqrt(p * q), m = std::exp(mu), c = m * std::cos(w), s = m * std::sin(w) / w;
  const auto d = [](long double x) { return static_cast<double>(x); };
  return {Matrix{d(mu), d(q), d(-p), d(mu)}, Matrix{d(c), d(q * s), d(-p * s), d(c)}};
}

// exp(T) of a triangular T with well separated diagonal entries, by Parlett's
// recurrence (from exp(T) T = T exp(T)) in long double.
Matrix parlett_exp(int n, const Matrix &t_in) {
  bool lower = false;
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) lower = lower || t_in[i + j * n] != 0;
  std::vector<long double> t(n * n), f(n * n, 0.0L);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) t[i + j * n] = lower ? t_in[j + i * n] : t_in[i + j * n];
  for (int i = 0; i < n; ++i) f[i + i * n] = std::exp(t[i + i * n]);
  for (int p = 1; p < n; ++p)
    for (int i = 0; i + p < n; ++i) {
      const int j = i + p;
      long double s = t[i + j * n] * (f[j + j * n] - f[i + i * n]);
      for (int k = i + 1; k < j; ++k) s += t[i + k * n] * f[k + j * n] - f[i + k * n] * t[k + j * n];
      f[i + j * n] = s / (t[j + j * n] - t[i + i * n]);
    }
  Matrix e(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) e[i + j * n] = static_cast<double>(lower ? f[j + i * n] : f[i + j * n]);
  return e;
}

Matrix transposed(int n, const Matrix &a) {
  Matrix t(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) t[j + i * n] = a[i + j * n];
  return t;
}

struct ExactCase {
  const char *name;
  int n;
  Matrix a, expected;
};

// Matrices whose exponential has an exact formula: 2-by-2 ones (done in
// closed form) and triangular ones (the squaring keeps their exact band).
// The scaling and squaring alone left 2 to 3000 units of roundoff on these.
std::vector<ExactCase> exact_cases() {
  std::vector<ExactCase> out;
  auto add = [&](const char *name, const std::pair<Matrix, Matrix> &ae) {
    out.push_back({name, 2, ae.first, ae.second});
  };
  add("Moler and Van Loan", through_v(-1, -17));  // eigenvalues -1, -17
  add("nearly equal eigenvalues", through_v(0.5L, 0.5L + std::ldexp(1.0L, -30)));
  add("eigenvalues far apart", through_v(-30, 0.25L));
  add("rotation by 30 radians", complex_pair(0, 30, 30));
  add("non-normal, complex eigenvalues", complex_pair(1, 400, 1));  // 1 +- 20i
  const Matrix upper2{-1, 0, 1e4, -20};
  const Matrix upper3{1, 0, 0, 2, 1.5, 0, 3, 4, -2};
  const Matrix strongly3{1, 0, 0, 1e4, 2, 0, 1e4, 1e4, -3};
  const Matrix chain5{-1, 0, 0, 0, 0, 10, -2, 0, 0, 0, 0, 10, -3, 0, 0, 0, 0, 10, -4, 0, 0, 0, 0, 10, -5};
  out.push_back({"2 by 2 triangular", 2, upper2, parlett_exp(2, upper2)});
  out.push_back({"non-normal triangular", 3, upper3, parlett_exp(3, upper3)});
  out.push_back({"strongly non-normal upper triangular", 3, strongly3, parlett_exp(3, strongly3)});
  out.push_back({"strongly non-normal lower triangular", 3, transposed(3, strongly3),
                 parlett_exp(3, transposed(3, strongly3))});
  out.push_back({"bidiagonal chain of five", 5, chain5, parlett_exp(5, chain5)});
  return out;
}

class ExactFormulas : public ::testing::TestWithParam<ExactCase> {};
void PrintTo(const ExactCase &c, std::ostream *os) { *os << c.name; }

// Within 4 u: a few roundings (the elementary functions, one product, the
// reference's own rounding to double), whatever the norm and the spread of
// the eigenvalues.
TEST_P(ExactFormulas, WithinAFewUnitsOfRoundoff) {
  const ExactCase &c = GetParam();
  EXPECT_LE(relative_error(c.n, c.a, c.expected), 4 * u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Matexp, ExactFormulas, ::testing::ValuesIn(exact_cases()),
                         [](const auto &info) { return test_name(info.param.name); });

TEST(Matexp, ZeroGivesExactlyTheIdentity) {
  const kiv_int n = 5;
  Matrix a(25, 0.0), e(25, nan);
  const double tol = 0;
  kiv_int status = -1;
  MATEXP(&n, a.data(), e.data(), &tol, &status);
  EXPECT_EQ(status, KIV_STATUS_OK);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(e[i], i % 6 == 0 ? 1.0 : 0.0);
}

// Every size: 1 and 2 have closed forms of their own.
TEST(Matexp, NonFiniteElementsFail) {
  for (int size : {1, 2, 3})
    for (double bad : {nan, inf, -inf}) {
      const kiv_int n = size;
      Matrix a(size * size, 0.5), e(size * size);
      a[size * size - 1] = bad;
      const double tol = 1e-8;
      kiv_int status = 0;
      MATEXP(&n, a.data(), e.data(), &tol, &status);
      EXPECT_EQ(status, KIV_STATUS_FAILED) << "n = " << size << ", " << bad;
    }
}

TEST(Matexp, ToleranceDoesNotLowerTheAccuracy) {
  const kiv_int n = 2;
  Matrix a{0, 0.75, -0.75, 0}, loose(4), tight(4);
  kiv_int status;
  const double big = 1e-1, small = 1e-15;
  MATEXP(&n, a.data(), loose.data(), &big, &status);
  MATEXP(&n, a.data(), tight.data(), &small, &status);
  EXPECT_TRUE(same_bits(loose, tight));
}

// Sizes up and down, each call with a scratch of its own; results stay right.
TEST(Matexp, SizesUpAndDown) {
  for (int n : {1, 40, 3, 17}) {
    Matrix a(n * n, 0.0), e(n * n);
    for (int i = 0; i < n; ++i) a[i + i * n] = -0.01 * i;
    const kiv_int nk = n;
    const double tol = 1e-8;
    kiv_int status;
    MATEXP(&nk, a.data(), e.data(), &tol, &status);
    ASSERT_EQ(status, KIV_STATUS_OK);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(e[i + i * n], std::exp(-0.01 * i), 4 * u);
  }
}

}  // namespace
}  // namespace kiv::test
