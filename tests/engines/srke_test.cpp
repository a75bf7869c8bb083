// SPDX-License-Identifier: BSD-3-Clause
// SRKE: step control, exact quadrature cases, and order of convergence.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "support.h"

namespace kiv::test {
namespace {

constexpr double huge = 1e300;  // an eps or P that never binds

struct Outcome {
  kiv_int status = -1;
  double t0 = 0, h = 0;
  std::vector<double> x;
  int tries = 0;
  std::vector<double> estimate;  // slot 7 of the work array after the call
};

Outcome srke(Problem &problem, std::vector<double> x, double t0, double h, double hmin,
             double hmax, double eps, double p) {
  const kiv_int n = static_cast<kiv_int>(x.size());
  GuardedWork work(kiv_work_srke(n));
  Call call{0, &problem};
  problem.n_passed = &n;
  problem.calls = 0;
  Outcome out;
  SRKE(&call.pass, rhs, &n, &hmin, &hmax, &eps, &p, x.data(), &t0, &h, work.data(), &out.status);
  EXPECT_TRUE(work.fences_intact());
  EXPECT_EQ(problem.calls % 6, 0) << "a try costs exactly six evaluations";
  out.t0 = t0;
  out.h = h;
  out.x = x;
  out.tries = problem.calls / 6;
  out.estimate.assign(work.data() + 6 * n, work.data() + 7 * n);
  return out;
}

// Right-hand sides that depend on t only make a step a quadrature rule with a
// known error: f = t^4 from t0 = 0 gives E = -H^5/120, x^ = X + H^5/5.
enum class Rhs { t4, t4_nan_near_start, nan_everywhere };

Problem make(Rhs kind) {
  Problem p;
  p.f = [kind](double t, const double *, double *f) {
    // Only component 0 moves.
    const bool poisoned = kind == Rhs::nan_everywhere ||
                          (kind == Rhs::t4_nan_near_start && t > 0 && t < 0.09);
    f[0] = poisoned ? nan : t * t * t * t;
  };
  return p;
}

struct ControlCase {
  const char *name;
  Rhs rhs;
  std::vector<double> x;
  double h, hmin, hmax, eps, p;
  kiv_int status;
  int tries;
  double t0_after, h_after;
};

// The engine's wiring to step control (whose rules control_test.cpp drives
// through every boundary): the measure, the england policy, and the state and
// step it leaves. With f = t^4 from 0: m(H) ~ |H|^5/120, so m(1) ~ 8.3e-3,
// m(2) ~ 0.27, m(0.5) ~ 2.6e-4.
constexpr kiv_int ok = KIV_STATUS_OK, failed = KIV_STATUS_FAILED;
const ControlCase control_cases[] = {
    // name, f, X, H, Hmin, Hmax, eps, P -> status, tries, T0 after, H after
    {"first try accepted, small error doubles", Rhs::t4, {0}, 1, 0, 8, 1, huge, ok, 1, 1, 2},
    {"rejection halves, accepted half step returned", Rhs::t4, {0, 0, 0}, 2, 0, 8, 0.1, huge, ok, 2, 1, 1},
    {"halving down to the floor, then failure", Rhs::t4, {0}, 1, 0.25, 8, 1e-300, huge, failed, 3, 0, 0.25},
    {"NaN at one stage is rejected; the floor try passes", Rhs::t4_nan_near_start, {0}, 0.1, 0.5, 8, 1, huge, ok, 2, 0.5, 0.5},
    {"NaN at the initial state fails at the floor", Rhs::nan_everywhere, {0, 0}, 1, 0.25, 8, 1, huge, failed, 3, 0, 0.25},
    {"H = 0 is accepted in place", Rhs::t4, {0}, 0, 0, 8, 1, huge, ok, 1, 0, 0},
    {"absolute measure while the state is below P", Rhs::t4, {0, 1000}, 1, 0, 8, 1e-3, 1e4, ok, 2, 0.5, 0.5},
    {"relative measure from P on, largest error elsewhere", Rhs::t4, {0, 1000}, 1, 0, 8, 1e-3, 1000, ok, 1, 1, 2},
};

void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

class StepControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(StepControl, Outcome) {
  const ControlCase &c = GetParam();
  Problem problem = make(c.rhs);
  const Outcome out = srke(problem, c.x, 0.0, c.h, c.hmin, c.hmax, c.eps, c.p);
  EXPECT_EQ(out.status, c.status);
  EXPECT_EQ(out.tries, c.tries);
  EXPECT_EQ(out.t0, c.t0_after);
  EXPECT_EQ(out.h, c.h_after);
  if (c.status == KIV_STATUS_FAILED) {
    EXPECT_TRUE(same_bits(out.x, c.x)) << "X must be untouched";
  } else if (c.t0_after != 0) {
    EXPECT_NEAR(out.x[0], c.x[0] + std::pow(c.t0_after, 5) / 5, 1e-15);
  }
}

INSTANTIATE_TEST_SUITE_P(Srke, StepControl, ::testing::ValuesIn(control_cases),
                         [](const auto &info) { return row_name(info); });

// The measure of one try, read from the work array of an accepting call.
double measured(double h) {
  Problem problem = make(Rhs::t4);
  const Outcome out = srke(problem, {0}, 0.0, h, 0, 8, huge, huge);
  return std::fabs(out.estimate[0]);
}

TEST(SrkeThresholds, MeasureEqualToEpsIsRejectedAndTheHalfStepDoesNotGrow) {
  const double m = measured(1.0);
  // Halving scales every increment, and so the measure, by exactly 2^-5: the
  // half try lands on eps/32, which would double a first try.
  Problem problem = make(Rhs::t4);
  const Outcome out = srke(problem, {0}, 0.0, 1.0, 0, 8, m, huge);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_EQ(out.tries, 2);
  EXPECT_EQ(out.t0, 0.5);
  EXPECT_EQ(out.h, 0.5);
  EXPECT_EQ(std::fabs(out.estimate[0]), m / 32);
}

TEST(SrkeThresholds, MeasureEqualToEpsOver32OnAFirstTryGrows) {
  const double m = measured(1.0);
  Problem problem = make(Rhs::t4);
  const Outcome out = srke(problem, {0}, 0.0, 1.0, 0, 8, 32 * m, huge);
  EXPECT_EQ(out.tries, 1);
  EXPECT_EQ(out.h, 2.0);
  const Outcome just_above = srke(problem, {0}, 0.0, 1.0, 0, 8, 32 * std::nextafter(m, 0.0), huge);
  EXPECT_EQ(just_above.h, 1.0);
}

TEST(SrkeNonFinite, OverflowOnALongFirstStepIsRejectedNotReturned) {
  // x' = x^2 from x(0) = 1 blows up at t = 1; a first try of 1e10 overflows.
  Problem problem;
  problem.f = [](double, const double *x, double *f) { f[0] = x[0] * x[0]; };
  const Outcome out = srke(problem, {1.0}, 0.0, 1e10, 0, 1e10, 1e-8, 1.0);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_GT(out.tries, 1);
  ASSERT_TRUE(std::isfinite(out.x[0]));
  EXPECT_GT(out.t0, 0.0);
  EXPECT_LT(out.t0, 1.0);
  EXPECT_NEAR(out.x[0], 1 / (1 - out.t0), 1e-6 * out.x[0]);
}

// Quadrature of t^k, k <= 4, over [0, H]: exact for k <= 4 in the fifth-order
// result; the estimate vanishes for k <= 3 and is -H^5/120 for k = 4.
TEST(SrkeQuadrature, MonomialsGiveKnownResultAndEstimate) {
  for (int k = 0; k <= 4; ++k) {
    for (double h : {1.0, 0.375, -2.0}) {
      Problem problem;
      problem.f = [k](double t, const double *, double *f) { f[0] = std::pow(t, k); };
      const Outcome out = srke(problem, {0.5}, 0.0, h, 0, 8, huge, huge);
      const double scale = std::pow(std::fabs(h), k + 1);
      const double roundoff = 8 * std::numeric_limits<double>::epsilon() * scale;
      const double state_roundoff = 8 * std::numeric_limits<double>::epsilon() * (0.5 + scale);
      EXPECT_NEAR(out.x[0], 0.5 + std::pow(h, k + 1) / (k + 1), state_roundoff) << "k=" << k;
      const double expected_e = k == 4 ? -std::pow(h, 5) / 120 : 0.0;
      EXPECT_NEAR(out.estimate[0], expected_e, roundoff) << "k=" << k << " h=" << h;
    }
  }
}

// A circular Kepler orbit: nonlinear, with the exact solution
// (cos t, sin t, -sin t, cos t).
Problem kepler() {
  Problem p;
  p.f = [](double, const double *x, double *f) {
    const double r2 = x[0] * x[0] + x[1] * x[1];
    const double r3 = r2 * std::sqrt(r2);
    f[0] = x[2];
    f[1] = x[3];
    f[2] = -x[0] / r3;
    f[3] = -x[1] / r3;
  };
  return p;
}

// With a huge eps and Hmax = H every try is accepted and H returns unchanged,
// so the entry itself serves as a fixed-step method.
double fixed_step_error(double t_end, int steps) {
  Problem problem = kepler();
  std::vector<double> x = {1, 0, 0, 1};
  double t = 0;
  const double h = t_end / steps;
  for (int i = 0; i < steps; ++i) {
    const Outcome out = srke(problem, x, t, h, 0, h, huge, huge);
    EXPECT_EQ(out.tries, 1);
    EXPECT_EQ(out.h, h);
    x = out.x;
    t = out.t0;
  }
  const double exact[4] = {std::cos(t), std::sin(t), -std::sin(t), std::cos(t)};
  double err = 0;
  for (int i = 0; i < 4; ++i) err = std::max(err, std::fabs(x[i] - exact[i]));
  return err;
}

TEST(SrkeOrder, GlobalErrorFallsAtOrderFive) {
  double previous = fixed_step_error(3.0, 8);
  for (int steps = 16; steps <= 128; steps *= 2) {
    const double err = fixed_step_error(3.0, steps);
    const double slope = std::log2(previous / err);
    EXPECT_GT(slope, 4.5) << steps << " steps";
    EXPECT_LT(slope, 5.7) << steps << " steps";
    previous = err;
  }
}

TEST(SrkeOrder, EstimateScalesAsHToTheFifth) {
  auto estimate = [](double h) {
    Problem problem = kepler();
    const Outcome out = srke(problem, {1, 0, 0, 1}, 0.0, h, 0, h, huge, huge);
    double m = 0;
    for (double e : out.estimate) m = std::max(m, std::fabs(e));
    return m;
  };
  double previous = estimate(0.4);
  for (double h = 0.2; h > 0.02; h /= 2) {
    const double e = estimate(h);
    const double slope = std::log2(previous / e);
    EXPECT_GT(slope, 4.6) << "h=" << h;
    EXPECT_LT(slope, 5.4) << "h=" << h;
    previous = e;
  }
}

}  // namespace
}  // namespace kiv::test
