// SPDX-License-Identifier: BSD-3-Clause
// The Rosenbrock engine: the entries' choice of method, exactness where the
// step control is deterministic, the order of each method, and stiff
// problems. The tables themselves are checked in rodas_tables_test.cpp.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "control.h"
#include "kiv_engine.h"
#include "kiv_loop.hpp"
#include "rodas.h"
#include "rosenbrock.h"
#include "rosenbrock_seam.h"
#include "stiff_test_set.h"
#include "support.h"

namespace kiv::test {
namespace {

using Vec = std::vector<double>;
constexpr double huge = 1e300;
constexpr double zero = 0;

// ---- The engine through the step function, with either table.
struct Scalarish {
  kiv_int pass = 0;
  std::function<void(double, const double *, double *)> f, jacobian, ft;
  int f_calls = 0, fj_calls = 0, ft_calls = 0;
  static Scalarish &of(kiv_int *p) { return *reinterpret_cast<Scalarish *>(p); }
  static void F(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    ++of(p).f_calls;
    of(p).f(*t, x, out);
  }
  static void FJ(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    ++of(p).fj_calls;
    of(p).jacobian(*t, x, out);
  }
  static void FT(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    ++of(p).ft_calls;
    of(p).ft(*t, x, out);
  }
  // The autonomous forms, for problems that ignore t.
  static void F_x(kiv_int *p, const kiv_int *n, const double *x, double *out) { F(p, n, &zero, x, out); }
  static void FJ_x(kiv_int *p, const kiv_int *n, const double *x, double *out) { FJ(p, n, &zero, x, out); }
};

struct Outcome {
  kiv_int status;
  double t0, h;
  Vec x;
};

// One call of SSTFN, or of the step with a given table (and control policy).
Outcome sstfn(Scalarish &s, Vec x, double t0, double h, double hmin, double hmax, double eps, double p,
              const rodas::Table *table = nullptr, const control::ErrorBased *policy = nullptr) {
  const kiv_int n = static_cast<kiv_int>(x.size());
  GuardedWork work(kiv_work_sstfn(n), nan);
  Outcome out{-1, t0, h, {}};
  if (table == nullptr) {
    SSTFN(&s.pass, Scalarish::F, Scalarish::FJ, Scalarish::FT, &n, &hmin, &hmax, &eps, &p, x.data(), &out.t0,
          &out.h, work.data(), &out.status);
  } else {
    const rosenbrock::Problem problem{&s.pass, Scalarish::F, Scalarish::FJ, Scalarish::FT, nullptr, nullptr};
    rosenbrock::step_under(policy, *table, problem, n, hmin, hmax, eps, p, x.data(), &out.t0, &out.h, work.data(),
                           &out.status);
  }
  EXPECT_TRUE(work.fences_intact());
  out.x = x;
  return out;
}

// x' = -5x + x^2, x(0) = 1: x = 5 / (1 + 4 e^{5t}); and the non-autonomous
// x' = -2t x + t, x(0) = 1: x = (1 + e^{-t^2}) / 2, with its f_t.
Scalarish logistic() {
  Scalarish s;
  s.f = [](double, const double *x, double *o) { o[0] = -5 * x[0] + x[0] * x[0]; };
  s.jacobian = [](double, const double *x, double *o) { o[0] = -5 + 2 * x[0]; };
  s.ft = [](double, const double *, double *o) { o[0] = 0; };
  return s;
}
Scalarish gaussian() {
  Scalarish s;
  s.f = [](double t, const double *x, double *o) { o[0] = -2 * t * x[0] + t; };
  s.jacobian = [](double t, const double *, double *o) { o[0] = -2 * t; };
  s.ft = [](double, const double *x, double *o) { o[0] = -2 * x[0] + 1; };
  return s;
}

double fixed_step_error(Scalarish (*make)(), double exact, int steps, const rodas::Table &table) {
  Scalarish s = make();
  Vec x{1.0};
  double t = 0;
  const double h = 1.0 / steps;
  for (int k = 0; k < steps; ++k) {
    const Outcome out = sstfn(s, x, t, h, 0, h, huge, huge, &table);
    EXPECT_EQ(out.h, h);
    x = out.x;
    t = out.t0;
  }
  return std::fabs(x[0] - exact);
}

TEST(Rosenbrock, GlobalErrorFallsAtTheOrderOfEachMethod) {
  // Fixed steps h = 1/8 .. 1/128: the slope of log2 of the error at t = 1
  // between successive halvings is the order (4, and 5 for Rodas5P) within
  // what the leading error term leaves.
  struct Problem {
    Scalarish (*make)();
    double exact;
  };
  const Problem problems[] = {{logistic, 5 / (1 + 4 * std::exp(5.0))}, {gaussian, (1 + std::exp(-1.0)) / 2}};
  struct Method {
    const rodas::Table *table;
    int order;
  };
  for (const Method &method : {Method{&rodas::rodasp, 4}, Method{&rodas::rodas, 4}, Method{&rodas::rodas5p, 5}})
    for (const Problem &p : problems) {
      double previous = fixed_step_error(p.make, p.exact, 8, *method.table);
      for (int steps = 16; steps <= 128; steps *= 2) {
        const double err = fixed_step_error(p.make, p.exact, steps, *method.table);
        const double slope = std::log2(previous / err);
        EXPECT_GT(slope, method.order - 0.5) << method.order << ", " << steps << " steps";
        EXPECT_LT(slope, method.order + 0.8) << method.order << ", " << steps << " steps";
        previous = err;
      }
    }
}

TEST(Rosenbrock, EntriesStepWithRodas5PWhereToleranceIsTight) {
  // At and below the switch the entries' calls are those of the step with
  // Rodas5P, bit for bit, above it those with RODASP; SSTFA's too.
  const double t = rosenbrock::tight_from;
  EXPECT_EQ(&rosenbrock::table_for(t), &rodas::rodas5p);
  EXPECT_EQ(&rosenbrock::table_for(t / 10), &rodas::rodas5p);
  EXPECT_EQ(&rosenbrock::table_for(t * 1.0000001), &rodas::rodasp);
  for (double eps : {1e-4, t, 1e-10}) {
    const rodas::Table &table = rosenbrock::table_for(eps);
    Scalarish by_entry = logistic(), by_step = logistic();
    const Outcome a = sstfn(by_entry, {1.0}, 0.0, 0.25, 0, 1, eps, 1);
    const Outcome b = sstfn(by_step, {1.0}, 0.0, 0.25, 0, 1, eps, 1, &table);
    EXPECT_TRUE(same_bits(a.x, b.x)) << eps;
    EXPECT_EQ(a.t0, b.t0) << eps;
    EXPECT_EQ(a.h, b.h) << eps;
    EXPECT_EQ(by_entry.f_calls % table.stages, 0) << eps;

    // SSTFA on the same autonomous problem makes the same step.
    Scalarish autonomous = logistic();
    const kiv_int n = 1;
    const double hmin = 0, hmax = 1, p = 1;
    double x = 1.0, t0 = 0.0, h = 0.25;
    kiv_int status = -1;
    GuardedWork work(kiv_work_sstfa(n), nan);
    SSTFA(&autonomous.pass, Scalarish::F_x, Scalarish::FJ_x, &n, &hmin, &hmax, &eps, &p, &x, &t0, &h, work.data(),
          &status);
    EXPECT_TRUE(work.fences_intact());
    EXPECT_EQ(status, KIV_STATUS_OK);
    EXPECT_TRUE(same_bits({x}, a.x)) << eps;
    EXPECT_EQ(t0, a.t0) << eps;
    EXPECT_EQ(autonomous.f_calls, by_entry.f_calls) << eps;
  }
}

TEST(Rosenbrock, CallbacksPerCallAndPerTry) {
  // Tolerances that reject the first try, one for each method: FJ and FT
  // once a call, F once a stage of every try.
  for (double eps : {1e-6, 1e-10}) {
    const int stages = rosenbrock::table_for(eps).stages;
    Scalarish s = gaussian();
    const Outcome out = sstfn(s, {1.0}, 0.0, 1.0, 0, 1, eps, 1);
    EXPECT_EQ(out.status, KIV_STATUS_OK);
    EXPECT_EQ(s.fj_calls, 1);
    EXPECT_EQ(s.ft_calls, 1);
    EXPECT_GT(s.f_calls, stages) << eps;
    EXPECT_EQ(s.f_calls % stages, 0) << eps;
    EXPECT_EQ(out.h, out.t0) << "after a rejection the accepted step comes back";
  }
  EXPECT_EQ(rosenbrock::table_for(1e-6).stages, 6);
  EXPECT_EQ(rosenbrock::table_for(1e-10).stages, 8);
}

TEST(Rosenbrock, PolicyGivenToTheStepReplacesTheEnginesOwn) {
  // The benchmarks measure other control factors through the step: the
  // engine's own policy given explicitly changes no bit, and a policy
  // without growth keeps an easily accepted first try from growing.
  for (const rodas::Table *table : {&rodas::rodasp, &rodas::rodas5p}) {
    control::ErrorBased own = control::rosenbrock;
    own.exponent = table->error_exponent;
    control::ErrorBased no_growth = own;
    no_growth.grow_most = 1;
    Scalarish plain = gaussian(), explicit_own = gaussian(), flat = gaussian();
    const Outcome a = sstfn(plain, {1.0}, 0.0, 0.01, 0, 1, 1e-4, 1, table);
    const Outcome b = sstfn(explicit_own, {1.0}, 0.0, 0.01, 0, 1, 1e-4, 1, table, &own);
    const Outcome c = sstfn(flat, {1.0}, 0.0, 0.01, 0, 1, 1e-4, 1, table, &no_growth);
    EXPECT_TRUE(same_bits(a.x, b.x)) << table->stages;
    EXPECT_EQ(a.h, b.h) << table->stages;
    EXPECT_GT(a.h, 0.01) << table->stages;
    EXPECT_TRUE(same_bits(a.x, c.x)) << table->stages;
    EXPECT_EQ(c.h, 0.01) << table->stages;
  }
}

TEST(Rosenbrock, SingularIterationMatrixIsRejected) {
  // J = 8 makes 1/(h gamma) - J vanish at h = 0.5: that try is refused
  // without evaluating F, and the step shrinks.
  Scalarish s;
  s.f = [](double, const double *x, double *o) { o[0] = 8 * x[0]; };
  s.jacobian = [](double, const double *, double *o) { o[0] = 8; };
  s.ft = [](double, const double *, double *o) { o[0] = 0; };
  const Outcome out = sstfn(s, {1.0}, 0.0, 0.5, 0, 1, 1e-3, 1);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_LT(out.t0, 0.5);
  EXPECT_GT(out.t0, 0.0);
  EXPECT_EQ(out.h, out.t0);
}

TEST(Rosenbrock, ZeroStepIsAcceptedInPlace) {
  Scalarish s = gaussian();
  const Outcome out = sstfn(s, {0.75}, 2.0, 0.0, 0, 1, 1e-6, 1);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_EQ(out.t0, 2.0);
  EXPECT_EQ(out.h, 0.0);
  EXPECT_EQ(out.x[0], 0.75);
}

TEST(Rosenbrock, ZeroStateWithARelativeMeasureIsAccepted) {
  // x' = -x from 0 with P = 0: the estimate and the state vanish, and 0/0 is
  // no reason to reject the step (England's and Lawson's engines accept it).
  Scalarish s;
  s.f = [](double, const double *x, double *o) { o[0] = -x[0], o[1] = -x[1]; };
  s.jacobian = [](double, const double *, double *o) { o[0] = -1, o[1] = 0, o[2] = 0, o[3] = -1; };
  s.ft = [](double, const double *, double *o) { o[0] = o[1] = 0; };
  const Outcome out = sstfn(s, {0.0, 0.0}, 0.0, 0.5, 1e-6, 1, 1e-8, 0);
  EXPECT_EQ(out.status, KIV_STATUS_OK);
  EXPECT_EQ(out.t0, 0.5);
  EXPECT_EQ(out.x, Vec({0.0, 0.0}));
}

TEST(Rosenbrock, NaNRightHandSideFailsAtTheFloorWithStateUntouched) {
  Scalarish s = gaussian();
  s.f = [](double, const double *, double *o) { o[0] = nan; };
  const Outcome out = sstfn(s, {0.75}, 2.0, 1.0, 0.25, 1, 1e-6, 1);
  EXPECT_EQ(out.status, KIV_STATUS_FAILED);
  EXPECT_EQ(out.t0, 2.0);
  EXPECT_EQ(out.x[0], 0.75);
  EXPECT_EQ(out.h, 0.25);
}

Scalarish robertson_problem() {
  Scalarish s;
  s.f = [](double, const double *y, double *o) { test_set::robertson(y, o); };
  s.jacobian = [](double, const double *y, double *j) { test_set::robertson_jacobian(y, j); };
  s.ft = [](double, const double *, double *o) { o[0] = o[1] = o[2] = 0; };
  return s;
}

TEST(Rosenbrock, StepOverWhichTheJacobianTurnsStiffIsRefused) {
  // From [1, 0, 0] Robertson's Jacobian has no stiff part: y2 rises to its
  // slow value 3.6e-5 within about 1e-3, after which d f2/d y2 is -2200. A
  // step of 2e-3 taken with the Jacobian at the start is explicit in y2 and
  // ends at y2 = -8.4e-4, its error (8.7e-4) within eps = 1e-2, but below
  // the unstable equilibrium -3.6e-5, from which the solution blows up. A
  // call with the floor at that step must refuse it; a step of 1e-4, over
  // which the Jacobian hardly changes, is taken.
  for (const double eps : {1e-2, 1e-3}) {
    Scalarish refused = robertson_problem(), taken = robertson_problem();
    const Outcome a = sstfn(refused, {1, 0, 0}, 0.0, 2e-3, 2e-3, 1, eps, 1e-3);
    EXPECT_EQ(a.status, KIV_STATUS_FAILED) << eps;
    EXPECT_EQ(a.x, Vec({1, 0, 0}));
    const Outcome b = sstfn(taken, {1, 0, 0}, 0.0, 1e-4, 1e-4, 1, eps, 1e-3);
    EXPECT_EQ(b.status, KIV_STATUS_OK) << eps;
    EXPECT_GT(b.x[1], 0.0) << eps;
  }
}

TEST(Rosenbrock, NonFiniteJacobianFailsEveryTry) {
  // x' = -x with one Jacobian entry not finite: an infinite entry used to
  // freeze its component (x1 = 1 at t = 1, with an estimate of zero). Every
  // try fails as a NaN does, so the call fails at the floor, T0 and X as
  // they were, without evaluating F.
  for (const double bad : {inf, -inf, nan}) {
    Scalarish s;
    s.f = [](double, const double *x, double *o) { o[0] = -x[0], o[1] = -x[1]; };
    s.jacobian = [bad](double, const double *, double *j) { j[0] = bad, j[1] = 0, j[2] = 0, j[3] = -1; };
    s.ft = [](double, const double *, double *o) { o[0] = o[1] = 0; };
    const Outcome out = sstfn(s, {1.0, 2.0}, 0.0, 1.0, 1e-3, 1, 1e-6, 1);
    EXPECT_EQ(out.status, KIV_STATUS_FAILED) << bad;
    EXPECT_EQ(out.t0, 0.0);
    EXPECT_EQ(out.x, Vec({1.0, 2.0}));
    EXPECT_EQ(out.h, 1e-3);
    EXPECT_EQ(s.f_calls, 0) << bad;
  }
}

TEST(Rosenbrock, RightHandSideNearOverflowEndsTheCallAtOnce) {
  // f = 1e308: every stage the method forms overflows, whatever the step
  // (the sums c/h k are about 14 f). With Hmin = 0 the reductions reach
  // steps below 1e-308, shorter than the iteration matrix can hold; taking
  // them as x0 + h f would creep on by 1e-308 forever. Reached by reduction
  // they fail, and so does the call, after a thousand evaluations or so.
  Scalarish s;
  s.f = [](double, const double *, double *o) { o[0] = 1e308; };
  s.jacobian = [](double, const double *, double *j) { j[0] = 0; };
  s.ft = [](double, const double *, double *o) { o[0] = 0; };
  const Outcome out = sstfn(s, {1.0}, 0.0, 1.0, 0, 1, 1e-10, 1);
  EXPECT_EQ(out.status, KIV_STATUS_FAILED);
  EXPECT_EQ(out.t0, 0.0);
  EXPECT_EQ(out.x, Vec({1.0}));
  EXPECT_LT(s.f_calls, 4000);

  // A step that short asked for as the call's first try is still taken
  // (an interval that short), and the next call's first try grows from it.
  Scalarish tiny = gaussian();
  const Outcome first = sstfn(tiny, {0.75}, 2.0, 1e-310, 0, 1, 1e-10, 1);
  EXPECT_EQ(first.status, KIV_STATUS_OK);
  EXPECT_EQ(first.t0, 2.0 + 1e-310);
  EXPECT_EQ(first.x, Vec({0.75}));
}

TEST(Rosenbrock, StatesNearOverflowFailRatherThanReturnGarbage) {
  // x' = -x from [s; -s]: the sums c/h k of the stages reach about 14 |f|,
  // so from |s| of about 1e307 they overflow at every step and every call
  // fails (as the help texts say); below that the run is exact to eps.
  struct Case {
    double s;
    kiv::End end;
  };
  for (const Case c : {Case{1e308, kiv::End::failed}, Case{1e306, kiv::End::reached}}) {
    Scalarish s;
    s.f = [](double, const double *x, double *o) { o[0] = -x[0], o[1] = -x[1]; };
    s.jacobian = [](double, const double *, double *j) { j[0] = -1, j[1] = 0, j[2] = 0, j[3] = -1; };
    s.ft = [](double, const double *, double *o) { o[0] = o[1] = 0; };
    Vec x{c.s, -c.s};
    kiv::Run run{.t0 = 0, .h = 1, .hmin = 0, .hmax = 1};
    const kiv::End end = kiv::integrate(run, 1.0, [&](const double &hmin) {
      const Outcome out = sstfn(s, x, run.t0, run.h, hmin, run.hmax, 1e-10, 1);
      x = out.x, run.t0 = out.t0, run.h = out.h;
      return out.status;
    });
    EXPECT_EQ(end, c.end) << c.s;
    if (c.end == kiv::End::reached) {
      EXPECT_NEAR(x[0] / c.s, std::exp(-1.0), 1e-9) << c.s;
    } else {
      EXPECT_EQ(x, Vec({c.s, -c.s})) << c.s;
    }
  }
}

// Integrates from t0 to t_end with the engine alone, the way the commands
// do, and counts the steps.
struct Trajectory {
  Vec x;
  int steps;
};
Trajectory integrate(Scalarish &s, Vec x, double t0, double t_end, double eps, double p,
                     const rodas::Table *table = nullptr) {
  int steps = 0;
  kiv::Run run{.t0 = t0, .h = t_end - t0, .hmin = 1e-14, .hmax = t_end};
  const kiv::End end = kiv::integrate(run, t_end, [&](const double &hmin) {
    const Outcome out = sstfn(s, x, run.t0, run.h, hmin, run.hmax, eps, p, table);
    x = out.x;
    run.t0 = out.t0;
    run.h = out.h;
    ++steps;
    return out.status;
  });
  EXPECT_EQ(end, kiv::End::reached);
  return {x, steps};
}

TEST(Rosenbrock, StiffDecayFollowsTheSlowSolution) {
  // x' = -1e6 (x - cos t) - sin t, x(0) = 1: x = cos t; an explicit method
  // would need steps below 2e-6.
  Scalarish s;
  s.f = [](double t, const double *x, double *o) { o[0] = -1e6 * (x[0] - std::cos(t)) - std::sin(t); };
  s.jacobian = [](double, const double *, double *o) { o[0] = -1e6; };
  s.ft = [](double t, const double *, double *o) { o[0] = -1e6 * std::sin(t) - std::cos(t); };
  const Trajectory r = integrate(s, {1.0}, 0.0, 2.0, 1e-8, 1);
  EXPECT_NEAR(r.x[0], std::cos(2.0), 1e-7);
  EXPECT_LT(r.steps, 200);
}

TEST(Rosenbrock, StiffDecayAtTightToleranceKeepsLargeSteps) {
  // The reason the engine steps with RODASP and Rodas5P: on this stiff,
  // forced problem the original RODAS loses order and its step collapses as
  // eps shrinks (about 6300 tries over [0, 10] at eps = 1e-10), while RODASP
  // keeps large steps (about 60 tries), and so does Rodas5P, the entry's
  // method at this eps.
  auto decay = [] {
    Scalarish s;
    s.f = [](double t, const double *x, double *o) { o[0] = -1e6 * (x[0] - std::cos(t)) - std::sin(t); };
    s.jacobian = [](double, const double *, double *o) { o[0] = -1e6; };
    s.ft = [](double t, const double *, double *o) { o[0] = -1e6 * std::sin(t) - std::cos(t); };
    return s;
  };
  Scalarish with_entry = decay(), with_rodasp = decay(), with_rodas = decay();
  const Trajectory r = integrate(with_entry, {1.0}, 0.0, 10.0, 1e-10, 1);
  const Trajectory r4 = integrate(with_rodasp, {1.0}, 0.0, 10.0, 1e-10, 1, &rodas::rodasp);
  integrate(with_rodas, {1.0}, 0.0, 10.0, 1e-10, 1, &rodas::rodas);
  EXPECT_NEAR(r.x[0], std::cos(10.0), 1e-10);
  EXPECT_NEAR(r4.x[0], std::cos(10.0), 1e-10);
  EXPECT_LT(with_entry.f_calls, 8 * 100);
  EXPECT_LT(with_rodasp.f_calls, 6 * 100);
  EXPECT_GT(with_rodas.f_calls, 10 * with_rodasp.f_calls);
}

TEST(Rosenbrock, RobertsonKeepsItsMassAndMatchesTheReference) {
  Scalarish s = robertson_problem();
  const Trajectory r = integrate(s, {1, 0, 0}, 0.0, 40.0, 1e-10, 1e-3);
  // Reference of the test set for initial value problem solvers (Mazzia and
  // Magherini), problem ROBER at t = 40.
  const double reference[3] = {0.7158270687193099, 0.9185534764557338e-05, 0.2841637457342867};
  EXPECT_NEAR(r.x[0] + r.x[1] + r.x[2], 1.0, 1e-12);
  EXPECT_NEAR(r.x[0], reference[0], 1e-7);
  EXPECT_NEAR(r.x[1], reference[1], 1e-11);
  EXPECT_NEAR(r.x[2], reference[2], 1e-7);
}

}  // namespace
}  // namespace kiv::test
