// SPDX-License-Identifier: BSD-3-Clause
// SRKTS5, SRKDP8 and SRKVN9: the step contract, evaluation counts, step control,
// order of convergence of the steps and of the continuous extensions, and
// tolerance proportionality, each test over both pairs.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "support.h"

namespace kiv::test {
namespace {

using Entry = void(kiv_int *, kiv_fn_tx *, const kiv_int *, const double *, const double *, const double *,
                   const double *, double *, double *, double *, kiv_int *, double *, kiv_int *);
using Dense = void(const kiv_int *, const double *, const double *, double *, double *);
using Extend = void(kiv_int *, kiv_fn_tx *, const kiv_int *, double *);

struct Pair {
  const char *name;
  Entry *entry;
  int64_t (*work)(int64_t);
  Dense *dense;
  Extend *extend;   // null when the extension needs no stages of its own
  int order;        // of the result
  int dense_order;  // of the extension
  int per_try;      // evaluations of a try
  int on_accept;    // evaluations after an accepted step that moved T0
  int fsal_slot;    // where F(T0, X) is left for the next call
  int extension_calls;
  // The tightest tolerance at which the extension stays within 10 times the
  // error at the steps on the smooth problem: below it the steps are 10 to
  // 100 times more accurate than the tolerance asks while the extension's
  // error stays near the tolerance (measured: 4.5 tol, 9 times the steps'
  // at 1e-8 for SRKTS5; 0.86 tol, 21 times at 1e-6 for SRKDP8, whose steps
  // at safety 0.6 are 0.04 tol there).
  double dense_within_10;
  // ExtensionOrder: the longest of its four steps, the error below which
  // round-off rules (the derivative's ten times it), and how far under
  // dense_order + 1 the slope may fall. SRKVN9's error is 1e-10 at h = 0.4
  // already and 1e-15 at h = 0.1, so its four steps start at 0.8 and the
  // slope is taken from above 1e-11 (measured 8.1 to 8.7 from 0.8 to 0.4,
  // 8.8 to 9.1 from 0.4 to 0.2: on the way to 9).
  double extension_h = 0.2, extension_floor = 1e-14, extension_slack = 0.5;
};

const Pair pairs[] = {
    {"SRKTS5", SRKTS5, kiv_work_srkts5, kiv_dense_srkts5, nullptr, 5, 4, 6, 0, 6, 0, 1e-6},
    {"SRKDP8", SRKDP8, kiv_work_srkdp8, kiv_dense_srkdp8, kiv_extend_srkdp8, 8, 7, 11, 1, 12, 3, 1e-4},
    {"SRKVN9", SRKVN9, kiv_work_srkvn9, kiv_dense_srkvn9, kiv_extend_srkvn9, 9, 8, 15, 1, 16, 4, 1e-6, 0.8, 1e-11,
     1.0},
};

void PrintTo(const Pair &p, std::ostream *os) { *os << p.name; }

// x1' = x1 cos t, x2' = -x2^2 from (1, 1) at t = 0: x = (exp(sin t), 1/(1+t)).
Problem smooth() {
  Problem p;
  p.f = [](double t, const double *x, double *f) {
    f[0] = x[0] * std::cos(t);
    f[1] = -x[1] * x[1];
  };
  return p;
}
std::vector<double> exact(double t) { return {std::exp(std::sin(t)), 1 / (1 + t)}; }
std::vector<double> exact_derivative(double t) { return {std::cos(t) * std::exp(std::sin(t)), -1 / ((1 + t) * (1 + t))}; }

double max_error(const std::vector<double> &x, const std::vector<double> &ref) {
  double e = 0;
  for (std::size_t i = 0; i < x.size(); ++i) e = std::max(e, std::fabs(x[i] - ref[i]));
  return e;
}

// One call of a pair, with its work array fenced.
struct Stepper {
  const Pair &pair;
  Problem problem;
  std::vector<double> x;
  double t0 = 0, h = 0, hmin = 0, hmax = 1e300, rtol = 1e300;
  std::vector<double> atol;
  kiv_int n, fsal = 0, status = -1;
  GuardedWork work;
  Call call{0, nullptr};

  Stepper(const Pair &p, Problem prob, std::vector<double> x0, double fill = 0.0)
      : pair(p), problem(std::move(prob)), x(std::move(x0)), atol(x.size(), 1e300),
        n(static_cast<kiv_int>(x.size())), work(p.work(static_cast<int64_t>(x.size())), fill) {
    call.problem = &problem;
    problem.n_passed = &n;
  }
  void tolerance(double tol) {
    rtol = tol;
    std::fill(atol.begin(), atol.end(), tol);
  }
  int step() {
    const int before = problem.calls;
    pair.entry(&call.pass, rhs, &n, &hmin, &hmax, &rtol, atol.data(), x.data(), &t0, &h, &fsal, work.data(),
               &status);
    EXPECT_TRUE(work.fences_intact());
    EXPECT_FALSE(problem.foreign_pass);
    EXPECT_FALSE(problem.foreign_n);
    return problem.calls - before;
  }
  int extend() {
    const int before = problem.calls;
    if (pair.extend) pair.extend(&call.pass, rhs, &n, work.data());
    return problem.calls - before;
  }
  std::vector<double> dense(double theta, std::vector<double> *dx = nullptr) {
    std::vector<double> out(x.size());
    if (dx) dx->assign(x.size(), 0.0);
    pair.dense(&n, &theta, work.data(), out.data(), dx ? dx->data() : nullptr);
    EXPECT_TRUE(work.fences_intact());
    return out;
  }
  const double *fsal_derivative() { return work.data() + static_cast<std::ptrdiff_t>(pair.fsal_slot) * n; }
};

class Pairs : public ::testing::TestWithParam<Pair> {};

// Fixed steps: a tolerance that never binds and Hmax = H make every try an
// accepted step of H. The error at T falls as h^order (slope of log error
// against log h within a band of the order).
TEST_P(Pairs, GlobalOrderWithFixedSteps) {
  const Pair &p = GetParam();
  const double span = 2.0;
  std::vector<double> errors, steps;
  for (int count : {8, 16, 32, 64}) {
    Stepper s(p, smooth(), {1, 1});
    s.h = s.hmax = span / count;
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(s.step(), k == 0 ? 1 + p.per_try + p.on_accept : p.per_try + p.on_accept);
      ASSERT_EQ(s.status, KIV_STATUS_OK);
      ASSERT_EQ(s.h, span / count) << "the step must stay fixed";
    }
    errors.push_back(max_error(s.x, exact(s.t0)));
    steps.push_back(span / count);
  }
  for (std::size_t k = 1; k < errors.size(); ++k) {
    if (errors[k] < 1e-13) break;  // round-off from here on
    const double slope = std::log(errors[k - 1] / errors[k]) / std::log(steps[k - 1] / steps[k]);
    EXPECT_GT(slope, p.order - 0.5) << "h = " << steps[k];
    EXPECT_LT(slope, p.order + 1.5) << "h = " << steps[k];
  }
}

// One step from t = 0.3 and the extension at interior theta against the
// solution: the error falls as h^(dense_order + 1), the derivative's as
// h^dense_order.
TEST_P(Pairs, ExtensionOrder) {
  const Pair &p = GetParam();
  for (double theta : {0.25, 0.5, 0.8}) {
    std::vector<double> errors, derivative_errors, steps;
    for (double h : {p.extension_h, p.extension_h / 2, p.extension_h / 4, p.extension_h / 8}) {
      Stepper s(p, smooth(), exact(0.3));
      s.t0 = 0.3;
      s.h = s.hmax = h;
      s.step();
      ASSERT_EQ(s.status, KIV_STATUS_OK);
      s.extend();
      std::vector<double> dx;
      const std::vector<double> x = s.dense(theta, &dx);
      errors.push_back(max_error(x, exact(0.3 + theta * h)));
      derivative_errors.push_back(max_error(dx, exact_derivative(0.3 + theta * h)));
      steps.push_back(h);
    }
    for (std::size_t k = 1; k < errors.size(); ++k) {
      const double r = std::log(steps[k - 1] / steps[k]);
      if (errors[k] > p.extension_floor) {
        const double slope = std::log(errors[k - 1] / errors[k]) / r;
        EXPECT_GT(slope, p.dense_order + 1 - p.extension_slack) << "theta " << theta << ", h = " << steps[k];
        EXPECT_LT(slope, p.dense_order + 1 + 1.5) << "theta " << theta << ", h = " << steps[k];
      }
      if (derivative_errors[k] > 10 * p.extension_floor) {
        const double slope = std::log(derivative_errors[k - 1] / derivative_errors[k]) / r;
        EXPECT_GT(slope, p.dense_order - 0.25 - p.extension_slack)
            << "derivative, theta " << theta << ", h = " << steps[k];
      }
    }
  }
}

// The extension gives the step's ends exactly (same bits): the state at the
// start and F there at theta = 0, the new state and F there at theta = 1.
TEST_P(Pairs, ExtensionExactAtTheEnds) {
  const Pair &p = GetParam();
  Stepper s(p, smooth(), {1.25, 0.5});
  s.tolerance(1e-6);
  s.h = 0.1;
  const std::vector<double> start = s.x;
  std::vector<double> f_start(2);
  const double t_start = s.t0;
  s.problem.f(t_start, start.data(), f_start.data());
  s.step();
  ASSERT_EQ(s.status, KIV_STATUS_OK);
  s.extend();
  std::vector<double> dx;
  EXPECT_TRUE(same_bits(s.dense(0.0, &dx), start));
  EXPECT_TRUE(same_bits(dx, f_start));
  EXPECT_TRUE(same_bits(s.dense(1.0, &dx), s.x));
  EXPECT_TRUE(same_bits(dx, std::vector<double>(s.fsal_derivative(), s.fsal_derivative() + 2)));
  // Just inside the ends, within round-off of them.
  const std::vector<double> near_end = s.dense(1 - 0x1p-40);
  EXPECT_LT(max_error(near_end, s.x), 1e-10);
}

// Evaluations: a try costs per_try calls, F at the start one more unless the
// caller hands it over (Fsal = 1, which every call leaves), an accepted step
// on_accept, the extension its own stages. What the call leaves in the Fsal
// slot is F at the new state.
TEST_P(Pairs, EvaluationCountsAndFirstSameAsLast) {
  const Pair &p = GetParam();
  Stepper s(p, smooth(), {1, 1});
  s.tolerance(1e-8);
  s.h = 1e-3;  // accepted at once
  EXPECT_EQ(s.step(), 1 + p.per_try + p.on_accept);
  EXPECT_EQ(s.fsal, 1);
  std::vector<double> f_new(2);
  s.problem.f(s.t0, s.x.data(), f_new.data());
  EXPECT_TRUE(same_bits(std::vector<double>(s.fsal_derivative(), s.fsal_derivative() + 2), f_new));
  EXPECT_EQ(s.extend(), p.extension_calls);
  EXPECT_EQ(s.step(), p.per_try + p.on_accept);
  // A rejected first try: one more try, no more F at the start.
  s.h = 1.5;
  const int calls = s.step();
  ASSERT_EQ(s.status, KIV_STATUS_OK);
  EXPECT_GT(calls, p.per_try + p.on_accept);
  EXPECT_EQ((calls - p.on_accept) % p.per_try, 0);
}

// What the work array held before the call does not matter (nothing is kept
// between calls but what Fsal says is there).
TEST_P(Pairs, NoStateInTheWorkArray) {
  const Pair &p = GetParam();
  Stepper clean(p, smooth(), {1, 1}, 0.0), dirty(p, smooth(), {1, 1}, std::nan(""));
  for (Stepper *s : {&clean, &dirty}) {
    s->tolerance(1e-7);
    s->h = 0.5;
    for (int k = 0; k < 5; ++k) s->step();
  }
  EXPECT_TRUE(same_bits(clean.x, dirty.x));
  EXPECT_EQ(clean.t0, dirty.t0);
  EXPECT_EQ(clean.h, dirty.h);
  EXPECT_EQ(clean.problem.calls, dirty.problem.calls);
}

// Step control, each row from (t, x) = (0, exact(0)) on the smooth problem.
struct ControlCase {
  const char *name;
  double h, hmin, hmax, tol;
  kiv_int status;
  // expectations on the accepted step and the step proposed, as factors of H
  double taken_least, taken_most, next_least, next_most;
};
constexpr kiv_int ok = KIV_STATUS_OK, failed = KIV_STATUS_FAILED;
const ControlCase control_cases[] = {
    // name, H, Hmin, Hmax, tol -> status, taken/H in [..], next/H in [..]
    {"a tolerance that never binds grows 10 times", 0.01, 0, 1e300, 1e300, ok, 1, 1, 10, 10},
    {"growth capped at Hmax", 0.01, 0, 0.05, 1e300, ok, 1, 1, 5, 5},
    {"Hmax below H: the accepted step is not cut", 0.01, 0, 0.001, 1e300, ok, 1, 1, 1, 1},
    {"a long first try is rejected; the accepted step is not grown", 1.5, 0, 1e300, 1e-10, ok, 1e-4, 0.6, 0.2, 1},
    {"a rejection at the floor fails", 1.5, 1.5, 1e300, 1e-10, failed, 0, 0, 1, 1},
    {"rejections stop at the floor", 1.5, 0.75, 1e300, 1e-10, failed, 0, 0, 0.5, 0.5},
    {"H = 0 is accepted in place", 0, 0, 1e300, 1e-10, ok, 0, 0, 0, 0},
};

class PairControl : public ::testing::TestWithParam<std::tuple<Pair, ControlCase>> {};

TEST_P(PairControl, Outcome) {
  const auto &[p, c] = GetParam();
  Stepper s(p, smooth(), exact(0));
  s.tolerance(c.tol);
  s.h = c.h;
  s.hmin = c.hmin;
  s.hmax = c.hmax;
  const std::vector<double> x0 = s.x;
  s.step();
  ASSERT_EQ(s.status, c.status);
  const double taken = s.t0;
  if (c.h != 0) {
    EXPECT_GE(taken, c.taken_least * c.h);
    EXPECT_LE(taken, c.taken_most * c.h);
    EXPECT_GE(s.h, c.next_least * (c.status == ok ? taken : c.h));
    EXPECT_LE(s.h, c.next_most * (c.status == ok ? taken : c.h));
  } else {
    EXPECT_EQ(taken, 0.0);
    EXPECT_EQ(s.h, 0.0);
  }
  if (taken == 0) {
    EXPECT_TRUE(same_bits(s.x, x0)) << "X untouched";
    // F(T0, X) is kept for the next call.
    std::vector<double> f0(2);
    s.problem.f(0.0, x0.data(), f0.data());
    EXPECT_EQ(s.fsal, 1);
    EXPECT_TRUE(same_bits(std::vector<double>(s.fsal_derivative(), s.fsal_derivative() + 2), f0));
  } else {
    EXPECT_LT(max_error(s.x, exact(s.t0)), 1e-6);
  }
}

std::string control_name(const ::testing::TestParamInfo<std::tuple<Pair, ControlCase>> &info) {
  return test_name(std::string(std::get<0>(info.param).name) + "_" + std::to_string(info.index) + "_" +
                   std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PairControl,
                         ::testing::Combine(::testing::ValuesIn(pairs), ::testing::ValuesIn(control_cases)),
                         control_name);

// A right-hand side that is NaN everywhere: every try is rejected down to the
// floor, which fails with T0 and X untouched. N < 1 fails touching nothing.
TEST_P(Pairs, NonFiniteAndEmpty) {
  const Pair &p = GetParam();
  Problem nan_rhs;
  nan_rhs.f = [](double, const double *, double *f) { f[0] = nan; };
  Stepper s(p, nan_rhs, {1.0});
  s.tolerance(1e-6);
  s.h = 1;
  s.hmin = 0.01;
  s.step();
  EXPECT_EQ(s.status, KIV_STATUS_FAILED);
  EXPECT_EQ(s.t0, 0.0);
  EXPECT_EQ(s.x[0], 1.0);
  EXPECT_EQ(s.h, 0.01);

  kiv_int zero = 0, status = -1, fsal = 7;
  double x = 3, t0 = 1, h = 0.5, hmin = 0, hmax = 1, rtol = 1e-6, atol = 1e-6;
  p.entry(nullptr, rhs, &zero, &hmin, &hmax, &rtol, &atol, &x, &t0, &h, &fsal, nullptr, &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(t0, 1.0);
  EXPECT_EQ(h, 0.5);
  EXPECT_EQ(fsal, 7);
  EXPECT_EQ(p.work(0), -1);
  EXPECT_EQ(p.work(INT64_MAX / 4), -1);
}

// Adaptive runs over [0, 6] at tolerances 1e-3 to 1e-11 (RelTol = AbsTol):
// the error at T stays within 10 tolerance units (measured at most 1.2 for
// SRKTS5, 0.42 for SRKDP8, 0.025 for SRKVN9) and never rises more than 7 times
// as the tolerance falls tenfold (SRKDP8's error at T is 0.0045 tol at 1e-4,
// an unlucky cancellation, and rises 6.2 times to 1e-5; its combined estimate,
// err5^2 / sqrt(err5^2 + err3^2/100), can accept a step whose fifth-order
// estimate alone is above the tolerance).
TEST_P(Pairs, ToleranceProportionality) {
  const Pair &p = GetParam();
  std::vector<double> errors;
  for (double tol = 1e-3; tol >= 1e-11; tol /= 10) {
    Stepper s(p, smooth(), exact(0));
    s.tolerance(tol);
    s.h = 0.01;
    const double end = 6;
    int calls = 0;
    while (s.t0 < end) {
      if (s.t0 + s.h > end) s.h = end - s.t0;
      calls += s.step();
      ASSERT_EQ(s.status, KIV_STATUS_OK);
      ASSERT_LT(calls, 100000);
    }
    const double error = max_error(s.x, exact(end));
    EXPECT_LT(error, 10 * tol) << "tol " << tol;
    if (!errors.empty()) {
      EXPECT_LT(error, 7 * errors.back() + 1e-14) << "tol " << tol;
    }
    errors.push_back(error);
  }
}

// Extension and steps on one run: the extension's largest error on a fine grid
// is within 50 tolerance units at every tolerance (measured at most 33, at
// 1e-12), and within 10 times the
// largest error at the steps down to the pair's tolerance for that.
TEST_P(Pairs, ExtensionWithinTheStepError) {
  const Pair &p = GetParam();
  for (double tol : {1e-4, 1e-6, 1e-8, 1e-10, 1e-12}) {
    Stepper s(p, smooth(), exact(0));
    s.tolerance(tol);
    s.h = 0.01;
    double at_steps = 0, between = 0;
    const double end = 6;
    while (s.t0 < end) {
      if (s.t0 + s.h > end) s.h = end - s.t0;
      const double t_start = s.t0;
      s.step();
      ASSERT_EQ(s.status, KIV_STATUS_OK);
      s.extend();
      at_steps = std::max(at_steps, max_error(s.x, exact(s.t0)));
      for (double theta = 0.1; theta < 1; theta += 0.2)
        between = std::max(between, max_error(s.dense(theta), exact(t_start + theta * (s.t0 - t_start))));
    }
    EXPECT_LT(between, 50 * tol) << "tol " << tol;
    if (tol >= p.dense_within_10) {
      EXPECT_LT(between, 10 * at_steps) << "tol " << tol;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Pairs, ::testing::ValuesIn(pairs), [](const auto &info) {
  return std::string(info.param.name);
});

}  // namespace
}  // namespace kiv::test
