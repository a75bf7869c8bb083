// SPDX-License-Identifier: BSD-3-Clause
// The engine contract, checked once for every entry: status always written,
// T0 and X untouched on failure, the advance and the returned H as callers
// rely on them, the pass-through and N references handed on, the work array's
// bounds, and no state kept between calls.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "support.h"

namespace kiv::test {
namespace {

// What a host throws from a callback to end a step (Octave's errors and
// interrupts travel that way): the engine must let it pass, untouched.
struct HostError {};

// x' = A x + b(t) with A = tridiag(1, -2, 1) and b(t) = cos(t) in every
// component: mildly stiff, smooth, and expressible in every callback form.
struct Linear {
  kiv_int pass = 0;  // first: the callbacks come back from its address
  const kiv_int *n_passed = nullptr;
  int calls = 0;
  bool foreign_reference = false;

  int throw_at_call = 0;  // the callback call that throws HostError; 0: none

  static Linear &of(kiv_int *pass, const kiv_int *n) {
    Linear &self = *reinterpret_cast<Linear *>(pass);
    ++self.calls;
    if (n != self.n_passed || self.pass != 0) self.foreign_reference = true;
    if (self.calls == self.throw_at_call) throw HostError{};
    return self;
  }
  static double a(kiv_int i, kiv_int j) { return i == j ? -2.0 : (i - j == 1 || j - i == 1) ? 1.0 : 0.0; }
  static void f(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
    of(pass, n);
    for (kiv_int i = 0; i < *n; ++i) {
      out[i] = std::cos(*t);
      for (kiv_int j = 0; j < *n; ++j) out[i] += a(i, j) * x[j];
    }
  }
  static void matrix(kiv_int n, double *out) {
    for (kiv_int j = 0; j < n; ++j)
      for (kiv_int i = 0; i < n; ++i) out[i + j * n] = a(i, j);
  }
  static void jacobian(kiv_int *pass, const kiv_int *n, const double *, const double *, double *out) {
    of(pass, n);
    matrix(*n, out);
  }
  static void a_of_t(kiv_int *pass, const kiv_int *n, const double *, double *out) {
    of(pass, n);
    matrix(*n, out);
  }
  static void forcing(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
    of(pass, n);
    std::fill(out, out + *n, std::cos(*t));
  }
  static void remainder(kiv_int *pass, const kiv_int *n, const double *t, const double *, double *out) {
    forcing(pass, n, t, out);
  }
  static void time_derivative(kiv_int *pass, const kiv_int *n, const double *t, const double *, double *out) {
    of(pass, n);
    std::fill(out, out + *n, -std::sin(*t));
  }
  // The autonomous form: x' = A x + 1.
  static void f_autonomous(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
    const double t = 0;
    f(pass, n, &t, x, out);
  }
  static void jacobian_autonomous(kiv_int *pass, const kiv_int *n, const double *, double *out) {
    of(pass, n);
    matrix(*n, out);
  }
};

struct Engine {
  const char *name;
  std::int64_t (*work_size)(std::int64_t);
  void (*step)(Linear &, const kiv_int *n, const double *hmin, const double *hmax,
               const double *eps, const double *p, double *x, double *t0, double *h, double *work,
               kiv_int *status);
};

const Engine engines[] = {
    {"SRKE", kiv_work_srke,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       SRKE(&l.pass, Linear::f, n, hmin, hmax, eps, p, x, t0, h, work, status);
     }},
    {"SXPON", kiv_work_sxpon,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       SXPON(&l.pass, Linear::f, Linear::jacobian, n, hmin, hmax, eps, p, x, t0, h, work, status);
     }},
    {"SXPOI", kiv_work_sxpoi,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       SXPOI(&l.pass, Linear::a_of_t, Linear::forcing, n, hmin, hmax, eps, p, x, t0, h, work, status);
     }},
    {"SXPOU", kiv_work_sxpou,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       std::vector<double> b(static_cast<std::size_t>(*n * *n));
       Linear::matrix(*n, b.data());
       SXPOU(&l.pass, b.data(), Linear::remainder, n, hmin, hmax, eps, p, x, t0, h, work, status);
     }},
    {"SSTFN", kiv_work_sstfn,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       SSTFN(&l.pass, Linear::f, Linear::jacobian, Linear::time_derivative, n, hmin, hmax, eps, p, x, t0, h,
             work, status);
     }},
    {"SSTFA", kiv_work_sstfa,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       SSTFA(&l.pass, Linear::f_autonomous, Linear::jacobian_autonomous, n, hmin, hmax, eps, p, x, t0, h, work,
             status);
     }},
    // The Rosenbrock entries again with every eps 1e4 times smaller, where
    // they step with Rodas5P instead of RODASP.
    {"SSTFN_tight", kiv_work_sstfn,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       const double tight = *eps * 1e-4;
       SSTFN(&l.pass, Linear::f, Linear::jacobian, Linear::time_derivative, n, hmin, hmax, &tight, p, x, t0, h,
             work, status);
     }},
    {"SSTFA_tight", kiv_work_sstfa,
     [](Linear &l, const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
        const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
       const double tight = *eps * 1e-4;
       SSTFA(&l.pass, Linear::f_autonomous, Linear::jacobian_autonomous, n, hmin, hmax, &tight, p, x, t0, h,
             work, status);
     }},
};

void PrintTo(const Engine &e, std::ostream *os) { *os << e.name; }

struct Result {
  kiv_int status;
  double t0, h;
  std::vector<double> x;
  bool fences_intact;
  bool foreign_reference;
  int calls;
};

struct Setting {
  double t0 = 0, h = 0.5, hmin = 1e-6, hmax = 4, eps = 1e-6, p = 1;
  double work_fill = 0;
};

class Contract : public ::testing::TestWithParam<std::tuple<Engine, int>> {
 protected:
  const Engine &engine() const { return std::get<0>(GetParam()); }
  kiv_int n() const { return std::get<1>(GetParam()); }
  std::vector<double> x0() const {
    std::vector<double> x(static_cast<std::size_t>(n()));
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 1.0 / (1.0 + i);
    return x;
  }

  Result step(const Setting &s) const {
    const kiv_int n_value = n();
    GuardedWork work(engine().work_size(n_value), s.work_fill);
    Linear linear;
    linear.n_passed = &n_value;
    Result r{12345, s.t0, s.h, x0(), false, false, 0};
    engine().step(linear, &n_value, &s.hmin, &s.hmax, &s.eps, &s.p, r.x.data(), &r.t0, &r.h,
                  work.data(), &r.status);
    r.fences_intact = work.fences_intact();
    r.foreign_reference = linear.foreign_reference;
    r.calls = linear.calls;
    return r;
  }
};

TEST_P(Contract, SuccessWritesStatusAndAdvancesAsCallersRelyOn) {
  // From a long first try (rejected) and from a short one (accepted as is),
  // forward and backward.
  for (double h : {4.0, 1e-3, -4.0, -1e-3}) {
    Setting s;
    s.h = h;
    const Result r = step(s);
    ASSERT_EQ(r.status, KIV_STATUS_OK) << "h=" << h;
    const double step = r.t0 - s.t0;  // exact: T0 starts at 0
    EXPECT_NE(step, 0.0);
    EXPECT_EQ(std::signbit(step), std::signbit(h));
    EXPECT_EQ(std::signbit(r.h), std::signbit(h));
    if (std::fabs(step) < std::fabs(h)) {
      EXPECT_EQ(r.h, step) << "a shortened step must come back in H";
    } else {
      EXPECT_EQ(step, h);
      EXPECT_GE(std::fabs(r.h), std::fabs(step));
    }
    for (double v : r.x) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_P(Contract, TheStateAdvancesByTheStepTCanMake) {
  // Each row's step is rounded by T0: from T0 with H, the call must be the
  // call with the step t makes, T0 + H as it rounds less T0, and T0 and X
  // advance by it together. eps = 1e4 (1 for the tight entries) accepts the
  // first try of every row.
  struct Row {
    const char *what;
    double t0, h;
  };
  const Row rows[] = {
      {"1e15 + 0.3 is 1e15 + 0.25", 1e15, 0.3},
      {"a millisecond back from a Unix time", 1.7e9, -1e-3},
      {"1 + 0.1", 1, 0.1},
  };
  for (const Row &row : rows) {
    Setting asked;
    asked.t0 = row.t0;
    asked.h = row.h;
    asked.hmin = 0;
    asked.eps = 1e4;
    Setting made = asked;
    made.h = (row.t0 + row.h) - row.t0;
    ASSERT_NE(made.h, row.h) << row.what;
    const Result a = step(asked), b = step(made);
    ASSERT_EQ(a.status, KIV_STATUS_OK) << row.what;
    ASSERT_EQ(b.status, KIV_STATUS_OK) << row.what;
    EXPECT_EQ(a.t0, row.t0 + row.h) << row.what;
    EXPECT_EQ(b.t0, a.t0) << row.what;
    EXPECT_TRUE(same_bits(a.x, b.x)) << row.what;
    EXPECT_GE(std::fabs(a.h), std::fabs(row.h)) << row.what << ": H carries the step asked for";
  }
}

TEST_P(Contract, StepsThatMoveTByNothingLeaveT0AndXAlone) {
  // H = 0 (T = T0 in the commands) is accepted whatever eps, and a step
  // below the rounding of T0 makes no change that T0 could not follow.
  struct Row {
    const char *what;
    double t0, h, eps;
  };
  const Row rows[] = {
      {"H = 0 at eps 0", 0.75, 0, 0},
      {"H = 0 at eps 1e-6", 0.75, 0, 1e-6},
      {"0.05 below the rounding of 1e15", 1e15, 0.05, 1e-6},
  };
  for (const Row &row : rows) {
    Setting s;
    s.t0 = row.t0;
    s.h = row.h;
    s.hmin = 0;
    s.eps = row.eps;
    const Result r = step(s);
    EXPECT_EQ(r.status, KIV_STATUS_OK) << row.what;
    EXPECT_EQ(r.t0, row.t0) << row.what;
    EXPECT_TRUE(same_bits(r.x, x0())) << row.what;
    EXPECT_GE(std::fabs(r.h), std::fabs(row.h)) << row.what;
  }
}

TEST_P(Contract, FailureWritesStatusAndLeavesT0AndXAlone) {
  // A negative eps rejects every try, in every engine, down to the floor.
  for (double hmin : {1e-6, 0.25}) {
    Setting s;
    s.t0 = 0.75;
    s.eps = -1;
    s.hmin = hmin;
    const Result r = step(s);
    EXPECT_EQ(r.status, KIV_STATUS_FAILED);
    EXPECT_EQ(r.t0, 0.75);
    EXPECT_TRUE(same_bits(r.x, x0()));
  }
}

TEST_P(Contract, ReferencesAreHandedOnUnread) {
  const Result r = step(Setting{});
  EXPECT_GT(r.calls, 0);
  EXPECT_FALSE(r.foreign_reference);
}

TEST_P(Contract, WorkStaysInBoundsAndItsEntryContentsDoNotMatter) {
  Setting clean;
  Setting dirty;
  dirty.work_fill = nan;
  const Result a = step(clean);
  const Result b = step(dirty);
  EXPECT_TRUE(a.fences_intact);
  EXPECT_TRUE(b.fences_intact);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.t0, b.t0);
  EXPECT_EQ(a.h, b.h);
  EXPECT_TRUE(same_bits(a.x, b.x));
}

TEST_P(Contract, NothingIsKeptBetweenCalls) {
  Setting s;
  const Result first = step(s);
  Setting other;
  other.h = -2;
  other.eps = 1e-10;
  step(other);
  const Result again = step(s);
  EXPECT_EQ(first.t0, again.t0);
  EXPECT_EQ(first.h, again.h);
  EXPECT_TRUE(same_bits(first.x, again.x));
}

TEST_P(Contract, NBelowOneFailsAndTouchesNothing) {
  for (const kiv_int n_value : {kiv_int{0}, kiv_int{-3}}) {
    GuardedWork work(8, nan);
    Linear linear;
    linear.n_passed = &n_value;
    const Setting s;
    double x[2] = {1.5, 2.5}, t0 = s.t0, h = s.h;
    kiv_int status = 12345;
    engine().step(linear, &n_value, &s.hmin, &s.hmax, &s.eps, &s.p, x, &t0, &h, work.data(), &status);
    EXPECT_EQ(status, KIV_STATUS_FAILED) << "N=" << n_value;
    EXPECT_EQ(linear.calls, 0);
    EXPECT_EQ(t0, s.t0);
    EXPECT_EQ(h, s.h);
    EXPECT_EQ(x[0], 1.5);
    EXPECT_EQ(x[1], 2.5);
    EXPECT_TRUE(work.fences_intact());
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isnan(work.data()[i])) << "work is untouched";
  }
}

TEST_P(Contract, AnExceptionFromACallbackPassesThrough) {
  const kiv_int n_value = n();
  GuardedWork work(engine().work_size(n_value));
  Linear linear;
  linear.n_passed = &n_value;
  linear.throw_at_call = 2;
  const Setting s;
  std::vector<double> x = x0();
  double t0 = s.t0, h = s.h;
  kiv_int status = 12345;
  EXPECT_THROW(engine().step(linear, &n_value, &s.hmin, &s.hmax, &s.eps, &s.p, x.data(), &t0, &h, work.data(),
                             &status),
               HostError);
  EXPECT_EQ(t0, s.t0);
  EXPECT_TRUE(same_bits(x, x0()));
}

INSTANTIATE_TEST_SUITE_P(Engines, Contract,
                         ::testing::Combine(::testing::ValuesIn(engines), ::testing::Values(1, 7)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) + "_N" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace kiv::test
