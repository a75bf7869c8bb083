// SPDX-License-Identifier: BSD-3-Clause
// SXPON, SXPOI, SXPOU: step control, callback counts, failures of the matrix
// exponential, exactness on linear problems, and order four.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "support.h"

namespace kiv::test {
namespace {

using Vec = std::vector<double>;
constexpr double huge = 1e300;
constexpr double u = std::numeric_limits<double>::epsilon() / 2;

// A problem in all three exponential forms, reached through the pass-through
// reference: x' = B x + g(t, x) for SXPOU, f and its Jacobian for SXPON,
// A(t) and b(t) for SXPOI; every callback counts its calls.
struct Split {
  kiv_int pass = 0;
  const kiv_int *n_passed = nullptr;
  bool foreign = false;
  Vec b;                                                          // SXPOU
  std::function<void(double, const double *, double *)> g, f;     // FU, F
  std::function<void(double, const double *, double *)> jacobian; // FJ
  std::function<void(double, double *)> a_of_t, b_of_t;           // FA, FI
  int g_calls = 0, f_calls = 0, fj_calls = 0, fa_calls = 0, fi_calls = 0;

  static Split &of(kiv_int *p, const kiv_int *n) {
    Split &s = *reinterpret_cast<Split *>(p);
    if (n != s.n_passed || s.pass != 0) s.foreign = true;
    return s;
  }
  static void fu(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
    Split &s = of(p, n);
    ++s.g_calls;
    s.g(*t, x, out);
  }
  static void fn(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
    Split &s = of(p, n);
    ++s.f_calls;
    s.f(*t, x, out);
  }
  static void fj(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
    Split &s = of(p, n);
    ++s.fj_calls;
    s.jacobian(*t, x, out);
  }
  static void fa(kiv_int *p, const kiv_int *n, const double *t, double *out) {
    Split &s = of(p, n);
    ++s.fa_calls;
    s.a_of_t(*t, out);
  }
  static void fi(kiv_int *p, const kiv_int *n, const double *t, double *out) {
    Split &s = of(p, n);
    ++s.fi_calls;
    s.b_of_t(*t, out);
  }
};

struct Outcome {
  kiv_int status = -1;
  double t0 = 0, h = 0;
  Vec x, work;
};

enum class Entry { n, i, u };

Outcome run(Entry entry, Split &s, Vec x, double t0, double h, double hmin, double hmax, double eps,
            double p) {
  const kiv_int n = static_cast<kiv_int>(x.size());
  s.n_passed = &n;
  const std::int64_t size =
      entry == Entry::n ? kiv_work_sxpon(n) : entry == Entry::i ? kiv_work_sxpoi(n) : kiv_work_sxpou(n);
  GuardedWork work(size, nan);
  Outcome out;
  switch (entry) {
    case Entry::n:
      SXPON(&s.pass, Split::fn, Split::fj, &n, &hmin, &hmax, &eps, &p, x.data(), &t0, &h, work.data(), &out.status);
      break;
    case Entry::i:
      SXPOI(&s.pass, Split::fa, Split::fi, &n, &hmin, &hmax, &eps, &p, x.data(), &t0, &h, work.data(), &out.status);
      break;
    case Entry::u:
      SXPOU(&s.pass, s.b.data(), Split::fu, &n, &hmin, &hmax, &eps, &p, x.data(), &t0, &h, work.data(),
            &out.status);
      break;
  }
  EXPECT_TRUE(work.fences_intact());
  EXPECT_FALSE(s.foreign);
  out.t0 = t0;
  out.h = h;
  out.x = x;
  out.work.assign(work.data(), work.data() + size);
  return out;
}

// B = 0 and g = t^4 in component 0: each stage call is the classical
// Runge-Kutta step, i.e. Simpson's rule, so from t0 = 0 the estimate is
// e = -H^5/1920 and halving scales it by exactly 2^-5.
enum class Rhs { t4, t4_nan_near_start, nan_everywhere };

Split quadrature(Rhs kind, int n) {
  Split s;
  s.b.assign(n * n, 0.0);
  s.g = [kind, n](double t, const double *, double *out) {
    std::fill(out, out + n, 0.0);
    const bool poisoned = kind == Rhs::nan_everywhere || (kind == Rhs::t4_nan_near_start && t > 0 && t < 0.09);
    out[0] = poisoned ? nan : t * t * t * t;
  };
  return s;
}

struct ControlCase {
  const char *name;
  Rhs rhs;
  Vec x;
  double h, hmin, hmax, eps, p;
  kiv_int status;
  int tries;
  double t0_after, h_after;
};
void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

// The entries' wiring to step control (whose rules control_test.cpp drives
// through every boundary): the measure, the lawson policy, and the state and
// step they leave. m(1) ~ 5.2e-4, m(2) ~ 1.7e-2, m(0.5) ~ 1.6e-5 (absolute).
constexpr kiv_int ok = KIV_STATUS_OK, failed = KIV_STATUS_FAILED;
const ControlCase control_cases[] = {
    // name, g, X, H, Hmin, Hmax, eps, P -> status, tries, T0 after, H after
    {"first try accepted below eps/32 doubles", Rhs::t4, {0}, 1, 0, 8, 1, huge, ok, 1, 1, 2},
    {"rejection halves, accepted half step returned", Rhs::t4, {0, 0, 0}, 2, 0, 8, 0.01, huge, ok, 2, 1, 1},
    {"halving down to the floor, then failure", Rhs::t4, {0}, 1, 0.25, 8, 1e-300, huge, failed, 3, 0, 0.25},
    {"NaN at one stage is rejected; the floor try passes", Rhs::t4_nan_near_start, {0}, 0.1, 0.5, 8, 1, huge, ok, 2, 0.5, 0.5},
    {"NaN at the initial state fails at the floor", Rhs::nan_everywhere, {0, 0}, 1, 0.25, 8, 1, huge, failed, 3, 0, 0.25},
    {"H = 0 is accepted in place", Rhs::t4, {0}, 0, 0, 8, 1, huge, ok, 1, 0, 0},
    {"absolute measure while the state is below P", Rhs::t4, {0, 1000}, 1, 0, 8, 1e-4, 1e4, ok, 2, 0.5, 0.5},
    {"relative measure from P on, largest error elsewhere", Rhs::t4, {0, 1000}, 1, 0, 8, 1e-4, 1000, ok, 1, 1, 2},
    {"P = 0 always measures relative", Rhs::t4, {0}, 1, 0, 8, 0.05, 0, ok, 1, 1, 1},
    {"the same absolute", Rhs::t4, {0}, 1, 0, 8, 0.05, huge, ok, 1, 1, 2},
};

class ExpoStepControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ExpoStepControl, Outcome) {
  const ControlCase &c = GetParam();
  const int n = static_cast<int>(c.x.size());
  Split s = quadrature(c.rhs, n);
  const Outcome out = run(Entry::u, s, c.x, 0.0, c.h, c.hmin, c.hmax, c.eps, c.p);
  EXPECT_EQ(out.status, c.status);
  EXPECT_EQ(s.g_calls, 12 * c.tries);
  EXPECT_EQ(out.t0, c.t0_after);
  EXPECT_EQ(out.h, c.h_after);
  if (c.status == KIV_STATUS_FAILED) {
    EXPECT_TRUE(same_bits(out.x, c.x)) << "X must be untouched";
  } else if (c.t0_after != 0) {
    // Simpson on two halves: exact plus (H/2)^5/120 twice.
    EXPECT_NEAR(out.x[0], c.x[0] + std::pow(c.t0_after, 5) * (1.0 / 5 + 1.0 / 1920), 1e-14);
  }
}

INSTANTIATE_TEST_SUITE_P(Sxpou, ExpoStepControl, ::testing::ValuesIn(control_cases),
                         [](const auto &info) { return row_name(info); });

// The measure of the accepted first try, read from the error slice (4N^2).
double measured(double h) {
  Split s = quadrature(Rhs::t4, 1);
  const Outcome out = run(Entry::u, s, {0}, 0.0, h, 0, 8, huge, huge);
  return std::fabs(out.work[4]);
}

TEST(SxpouThresholds, MeasureEqualToEpsIsAccepted) {
  const double m = measured(1.0);
  EXPECT_NEAR(m, 1.0 / 1920, 1e-15);
  Split s = quadrature(Rhs::t4, 1);
  const Outcome out = run(Entry::u, s, {0}, 0.0, 1.0, 0, 8, m, huge);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_EQ(s.g_calls, 12);
  EXPECT_EQ(out.h, 1.0);
}

TEST(SxpouThresholds, MeasureEqualToEpsOver32PreventsGrowth) {
  const double m = measured(1.0);
  Split s = quadrature(Rhs::t4, 1);
  EXPECT_EQ(run(Entry::u, s, {0}, 0.0, 1.0, 0, 8, 32 * m, huge).h, 1.0);
  EXPECT_EQ(run(Entry::u, s, {0}, 0.0, 1.0, 0, 8, 32 * std::nextafter(m, 1.0), huge).h, 2.0);
}

TEST(SxpouThresholds, NoGrowthAfterARejectionHoweverSmallTheMeasure) {
  const double m = measured(1.0);
  Split s = quadrature(Rhs::t4, 1);
  // Rejected just above eps; the half try has m/32 < eps/32.
  const Outcome out = run(Entry::u, s, {0}, 0.0, 1.0, 0, 8, m * (1 - 0x1p-10), huge);
  EXPECT_EQ(s.g_calls, 24);
  EXPECT_EQ(out.t0, 0.5);
  EXPECT_EQ(out.h, 0.5);
}

// A linear problem x' = A x with a non-normal A in every form.
const Vec a3{-1.0, 0.3, 0.0, 2.0, -0.5, 0.2, 0.5, 1.0, -3.0};

Vec mat_vec(const Vec &a, const double *x, int n) {
  Vec y(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) y[i] += a[i + j * n] * x[j];
  return y;
}

Split linear(const Vec &a) {
  Split s;
  const int n = static_cast<int>(std::lround(std::sqrt(a.size())));
  s.b = a;
  s.g = [n](double, const double *, double *out) { std::fill(out, out + n, 0.0); };
  s.f = [a, n](double, const double *x, double *out) {
    const Vec y = mat_vec(a, x, n);
    std::copy(y.begin(), y.end(), out);
  };
  s.jacobian = [a](double, const double *, double *out) { std::copy(a.begin(), a.end(), out); };
  s.a_of_t = [a](double, double *out) { std::copy(a.begin(), a.end(), out); };
  s.b_of_t = [n](double, double *out) { std::fill(out, out + n, 0.0); };
  return s;
}

// exp(H A) X by a long-double Taylor series over 256 substeps, far beyond
// double accuracy.
Vec exact_linear(const Vec &a, const Vec &x, double h) {
  const int n = static_cast<int>(x.size());
  std::vector<long double> sum(n), term(n), next(n);
  for (int r = 0; r < n; ++r) sum[r] = x[r];
  const long double sub = static_cast<long double>(h) / 256;
  for (int q = 0; q < 256; ++q) {
    for (int r = 0; r < n; ++r) term[r] = sum[r];
    for (int j = 1; j < 30; ++j) {
      for (int r = 0; r < n; ++r) {
        next[r] = 0;
        for (int c = 0; c < n; ++c) next[r] += a[r + c * n] * term[c];
      }
      for (int r = 0; r < n; ++r) {
        term[r] = next[r] * sub / j;
        sum[r] += term[r];
      }
    }
  }
  return Vec(sum.begin(), sum.end());
}

TEST(ExpoLinear, EveryFormGivesTheExponentialOfTheStepToRounding) {
  const Vec x{1.0, -2.0, 0.5};
  const double h = 0.75;
  const Vec exact = exact_linear(a3, x, h);
  for (Entry entry : {Entry::n, Entry::i, Entry::u}) {
    Split s = linear(a3);
    const Outcome out = run(entry, s, x, 0.0, h, 0, h, 1e-6, 1);
    ASSERT_EQ(out.status, KIV_STATUS_OK);
    EXPECT_EQ(out.t0, h) << "accepted on the first try: the remainder vanishes";
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.x[i], exact[i], 256 * u) << static_cast<int>(entry) << " " << i;
  }
}

TEST(ExpoCounts, EvaluationsPerTry) {
  // Two tries each: the first rejected (eps tiny against a nonlinear g), the
  // second at the floor.
  const Vec x{0.5, 0.25};
  {
    Split s = linear({-1, 0, 0, -2});
    s.f = [](double, const double *x, double *out) {
      out[0] = -x[0] + x[1] * x[1];
      out[1] = -2 * x[1] + std::sin(x[0]);
    };
    const Outcome out = run(Entry::n, s, x, 0.0, 1.0, 0.5, 1, 1e-300, huge);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED);
    EXPECT_EQ(s.fj_calls, 1);
    EXPECT_EQ(s.f_calls, 24);
  }
  {
    Split s = linear({-1, 0, 0, -2});
    s.g = [](double, const double *x, double *out) {
      out[0] = x[1] * x[1];
      out[1] = std::sin(x[0]);
    };
    run(Entry::u, s, x, 0.0, 1.0, 0.5, 1, 1e-300, huge);
    EXPECT_EQ(s.g_calls, 24);
  }
  {
    // SXPOI: the first try 9 + 9; after a halving above the floor the first
    // half step is reused, 6 + 6; the floor try 9 + 9 again.
    Split s = linear({-1, 0, 0, -2});
    s.a_of_t = [](double t, double *out) {
      out[0] = -1 - t;
      out[1] = t;
      out[2] = 0;
      out[3] = -2;
    };
    s.b_of_t = [](double t, double *out) {
      out[0] = std::cos(t);
      out[1] = 1;
    };
    const Outcome out = run(Entry::i, s, x, 0.0, 1.0, 0.25, 1, 1e-300, huge);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED);
    EXPECT_EQ(s.fa_calls, 9 + 6 + 9);
    EXPECT_EQ(s.fi_calls, 9 + 6 + 9);
  }
}

TEST(ExpoFailure, MatrixExponentialFailureEndsTheCallAtOnce) {
  const Vec x{0.5, 0.25};
  {
    Split s = linear({-1, 0, 0, -2});
    s.jacobian = [](double, const double *, double *out) { std::fill(out, out + 4, nan); };
    const Outcome out = run(Entry::n, s, x, 0.0, 1.0, 0, 1, 1e-6, 1);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED);
    EXPECT_EQ(s.f_calls, 0);
    EXPECT_EQ(out.t0, 0.0);
    EXPECT_TRUE(same_bits(out.x, x));
  }
  {
    Split s = linear({-1, 0, 0, -2});
    s.a_of_t = [](double, double *out) { std::fill(out, out + 4, inf); };
    const Outcome out = run(Entry::i, s, x, 0.0, 1.0, 0, 1, 1e-6, 1);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED);
    EXPECT_EQ(s.fa_calls, 1);
    EXPECT_EQ(s.fi_calls, 0);
  }
  {
    Split s = linear({-1, 0, nan, -2});
    const Outcome out = run(Entry::u, s, x, 0.0, 1.0, 0, 1, 1e-6, 1);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED);
    EXPECT_EQ(s.g_calls, 0);
  }
}

TEST(ExpoNonFinite, OverflowOnALongFirstStepIsRejectedNotReturned) {
  // x' = x^2 (B = 0) from x(0) = 1 blows up at t = 1; the stages of a first
  // try of 1e10 overflow.
  Split s = linear({0});
  s.g = [](double, const double *x, double *out) { out[0] = x[0] * x[0]; };
  const Outcome out = run(Entry::u, s, {1.0}, 0.0, 1e10, 0, 1e10, 1e-8, 1);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_GT(s.g_calls, 12);
  ASSERT_TRUE(std::isfinite(out.x[0]));
  EXPECT_GT(out.t0, 0.0);
  EXPECT_LT(out.t0, 1.0);
  EXPECT_NEAR(out.x[0], 1 / (1 - out.t0), 1e-6 * out.x[0]);
}

// Fixed-step use: a huge eps and Hmax = H accept every try unchanged.
double fixed_step_error(Entry entry, int steps) {
  const double t_end = 1.0, h = t_end / steps;
  Split s;
  Vec x;
  double exact;
  if (entry == Entry::i) {
    // x' = -2t x + t, x(0) = 1: x = (1 + exp(-t^2)) / 2.
    s.a_of_t = [](double t, double *out) { out[0] = -2 * t; };
    s.b_of_t = [](double t, double *out) { out[0] = t; };
    x = {1.0};
    exact = (1 + std::exp(-t_end * t_end)) / 2;
  } else {
    // x' = -5 x + x^2 (B = -5, or J = f'(x0) fixed per call), x(0) = 1:
    // x = 5 / (1 + 4 exp(5 t)).
    s.b = {-5};
    s.g = [](double, const double *x, double *out) { out[0] = x[0] * x[0]; };
    s.f = [](double, const double *x, double *out) { out[0] = -5 * x[0] + x[0] * x[0]; };
    s.jacobian = [](double, const double *x, double *out) { out[0] = -5 + 2 * x[0]; };
    x = {1.0};
    exact = 5 / (1 + 4 * std::exp(5 * t_end));
  }
  double t = 0;
  for (int k = 0; k < steps; ++k) {
    const Outcome out = run(entry, s, x, t, h, 0, h, huge, huge);
    EXPECT_EQ(out.h, h);
    x = out.x;
    t = out.t0;
  }
  return std::fabs(x[0] - exact);
}

TEST(ExpoOrder, GlobalErrorFallsAtOrderFour) {
  for (Entry entry : {Entry::n, Entry::i, Entry::u}) {
    double previous = fixed_step_error(entry, 4);
    for (int steps = 8; steps <= 64; steps *= 2) {
      const double err = fixed_step_error(entry, steps);
      const double slope = std::log2(previous / err);
      EXPECT_GT(slope, 3.6) << static_cast<int>(entry) << ", " << steps << " steps";
      EXPECT_LT(slope, 4.6) << static_cast<int>(entry) << ", " << steps << " steps";
      previous = err;
    }
  }
}

}  // namespace
}  // namespace kiv::test
