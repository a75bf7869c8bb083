// SPDX-License-Identifier: BSD-3-Clause
// The pairs' stepper without a host: Tsitouras 5(4) and Dormand-Prince
// 8(5,3) of kiv_rke stepped as ivpSolve's driver steps them, on x' = lambda x
// (exact solution known), with every call of f counted: the step's end and
// its f straight from the engine (first same as last, no call more), the
// extension everywhere inside (within the tolerance, exact at the ends),
// its stages made once a step and only when the inside is asked for, the
// records of a solution equal to the stepper's own values, and a state moved
// after the step (NonNegative) taken up as the next step's start.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "pair_stepper.h"

namespace ivp::driver::test {
namespace {

void full() { std::abort(); }
void *zeroed(std::size_t count, std::size_t size) { return std::calloc(count, size); }

// x' = lambda_k x_k, scaled by s, counted.
struct Linear final : Method {
  std::vector<double> lambda, scale;
  int calls = 0, slopes = 0;
  Linear(std::vector<double> l, std::vector<double> sc) : lambda(std::move(l)), scale(std::move(sc)) {
    s = scale.data();
  }
  bool advance(double, const double *, double, double *) override { return false; }
  void rhs(double t, const double *y, double *f) override { slope(t, y, f); }
  void slope(double, const double *y, double *f) override {
    ++slopes;
    for (std::size_t k = 0; k < lambda.size(); ++k) f[k] = lambda[k] * y[k];
  }
  void move_to(double, const double *) override {}
};

// What the engine's callback finds from the pass-through integer, first.
struct Pass {
  kiv_int pass = 0;
  Linear *of;
};

void f_of(kiv_int *pass, const kiv_int *n, const double *, const double *y, double *out) {
  Linear &m = *reinterpret_cast<Pass *>(pass)->of;
  ++m.calls;
  for (kiv_int k = 0; k < *n; ++k) out[k] = m.lambda[k] * y[k];
}

struct Points final : MeshSink {
  std::vector<double> t, x;
  void point(double time, const double *state, const double *, bool) override {
    t.push_back(time);
    x.push_back(state[0]);
  }
};

struct Case {
  const PairTable *pair;
  const char *name;
  int per_step;   // calls of f an accepted step (first same as last)
  int extension;  // calls more for the extension of a step
};

struct PairStepping : ::testing::TestWithParam<Case> {
  Blocks blocks{{zeroed, std::realloc, std::free, full}, {}, 0};
  Linear m{{-1.0, 0.5}, {2.0, 0.25}};
  Pass p{0, &m};
  std::vector<double> work, y, atol;
  PairStepper stepper;
  double t = 0, h = 0.1, rtol = 1e-9;
  kiv_int fsal = 0, status = 0;

  ~PairStepping() override { blocks.give_back(); }

  void SetUp() override {
    const Case &c = GetParam();
    const std::size_t n = 2;
    work.assign(static_cast<std::size_t>(c.pair->engine_work(2) + PairTable::tail(2)), 0.0);
    y.assign(n, 1.0);
    atol.assign(n, rtol);
    stepper.take(blocks, m, *c.pair, &p.pass, f_of, work.data(), n, true);
    const double x0[2] = {m.s[0], m.s[1]}, f0[2] = {m.lambda[0], m.lambda[1]};
    stepper.start(0, x0, f0);
  }
  // One accepted step of the engine, as the driver's step function makes it.
  void step() {
    const kiv_int n = 2;
    const double hmin = 1e-12, hmax = 1;
    GetParam().pair->entry(&p.pass, f_of, &n, &hmin, &hmax, &rtol, atol.data(), y.data(), &t, &h, &fsal,
                           work.data(), &status);
    std::memcpy(GetParam().pair->last_x(work.data(), 2), y.data(), 2 * sizeof(double));
    ASSERT_EQ(status, 0);
    stepper.stepped(t, y.data());
  }
  double exact(std::size_t k, double time) const { return m.s[k] * std::exp(m.lambda[k] * time); }
};

TEST_P(PairStepping, EndsFromTheEngineWithNoCallMore) {
  step();
  step();
  const int before = m.calls;
  const double ta = stepper.tb;
  stepper.next(stepper.tb);
  step();
  EXPECT_EQ(m.calls - before, GetParam().per_step);  // the step's own stages only
  EXPECT_EQ(m.slopes, 0);
  EXPECT_EQ(stepper.ta, ta);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(stepper.xb[k], m.s[k] * y[k]);
    EXPECT_DOUBLE_EQ(stepper.fb[k], m.lambda[k] * stepper.xb[k]);  // F at the end, from the engine
  }
}

TEST_P(PairStepping, ExtensionInsideWithinTheToleranceExactAtTheEnds) {
  step();
  const int before = m.calls;
  double x[2];
  stepper.at(stepper.tb, x);
  EXPECT_EQ(m.calls, before);  // the end asks nothing of the extension
  EXPECT_EQ(x[0], stepper.xb[0]);
  for (double theta : {0.1, 0.37, 0.5, 0.83}) {
    const double time = stepper.ta + theta * (stepper.tb - stepper.ta);
    stepper.at(time, x);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(x[k], exact(k, time), 20 * rtol * m.s[k]) << theta;
  }
  EXPECT_EQ(m.calls - before, GetParam().extension);  // made once for the step
  stepper.at(stepper.ta, x);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(x[k], stepper.xa[k]);
}

TEST_P(PairStepping, RecordsGiveTheStepperValues) {
  Points points;
  std::vector<double> at_half;
  for (int i = 0; i < 3; ++i) {
    step();
    stepper.mesh(stepper.tb, points);
    double x[2];
    stepper.at(0.5 * (stepper.ta + stepper.tb), x);
    at_half.push_back(x[0]);
    stepper.next(stepper.tb);
  }
  ASSERT_EQ(stepper.records.count, 3u);
  ASSERT_EQ(points.t.size(), 3u);
  double x[2], dx[2], scratch[4];
  for (std::size_t i = 0; i < 3; ++i) {
    const double *record = stepper.records.data + i * stepper.records.width;
    const double ta = i == 0 ? 0 : points.t[i - 1];
    pair_value(*GetParam().pair, 2, record, m.s, 0.5 * (ta + points.t[i]), x, dx, scratch, scratch + 2);
    EXPECT_EQ(x[0], at_half[i]);
    EXPECT_NEAR(dx[0], m.lambda[0] * x[0], 1e-6);
  }
}

TEST_P(PairStepping, MovedStateIsTheNextStart) {
  step();
  y[1] = 0;  // as NonNegative projects
  const int before = m.calls;
  stepper.stepped(t, y.data());
  EXPECT_EQ(m.slopes, 1);  // f at the moved state, once
  EXPECT_EQ(stepper.xb[1], 0);
  EXPECT_EQ(stepper.fb[1], 0);
  stepper.next(t);
  fsal = 1;
  step();
  // The next step starts from the moved state with f there: its own stages only.
  EXPECT_EQ(m.calls - before - GetParam().extension, GetParam().per_step);
  EXPECT_EQ(y[1], 0);
}

TEST_P(PairStepping, FirstStepFromTheDerivativesOneCallMore) {
  // x' = lambda x: the guess grows as the tolerance loosens, by about its
  // 1/(order + 1)th power, and stays below hmax; one call of f each.
  const double y0[2] = {1, 1}, f0[2] = {m.lambda[0], m.lambda[1]};
  double y1[2], f1[2], guess[2];
  const double eps[2] = {1e-10, 1e-4};
  for (int k = 0; k < 2; ++k) {
    m.eps = eps[k];
    m.p = 1;
    guess[k] = pair_first_step(m, *GetParam().pair, 2, 0, y0, f0, 1, 10, y1, f1);
    EXPECT_GT(guess[k], 0);
    EXPECT_LE(guess[k], 10);
  }
  EXPECT_EQ(m.slopes, 2);
  const double power = std::log(guess[1] / guess[0]) / std::log(eps[1] / eps[0]);
  EXPECT_NEAR(power, 1.0 / (GetParam().pair->order + 1), 0.05);
  EXPECT_EQ(pair_first_step(m, *GetParam().pair, 2, 0, y0, f0, -1, 1e-3, y1, f1), 1e-3);  // hmax, backwards too
}

INSTANTIATE_TEST_SUITE_P(Pairs, PairStepping,
                         ::testing::Values(Case{&tsit5_pair, "Tsit5", 6, 0}, Case{&dop853_pair, "DOP853", 12, 3},
                                           Case{&vern9_pair, "Vern9", 16, 4}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ivp::driver::test
