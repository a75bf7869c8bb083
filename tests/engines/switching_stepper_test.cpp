// SPDX-License-Identifier: BSD-3-Clause
// The switching stepper over two fake methods that step x' = -x exactly on
// a fixed grid, each with a dense output of its own and a scripted
// stiffness: one run (each step starts where the last ended, the new method
// begins from the other's end), the policy's switches both ways where the
// script turns stiff and back, each mesh point tagged with its method, and
// the hand-over where a method's step fails, once a point.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_loop.hpp"
#include "switching_stepper.h"

namespace ivp::driver::test {
namespace {

using switching::Method;

void full() { std::abort(); }
void *zeroed(std::size_t count, std::size_t size) { return std::calloc(count, size); }

constexpr double boundary = 3.5;

// x(t) = exp(-t) on [ta, tb], linear in between (the observers' view).
struct Line final : DenseOutput {
  double a[1] = {1}, fa_[1] = {-1}, b[1] = {1}, fb_[1] = {-1};
  void begin(double t, const double *x, const double *f) {
    n = 1;
    ta = t;
    a[0] = x[0];
    fa_[0] = f[0];
    xa = a;
    fa = fa_;
  }
  void stepped(double t, double *y) override {
    tb = t;
    b[0] = y[0];
    fb_[0] = -y[0];
    xb = b;
    fb = fb_;
  }
  void at(double t, double *x) override { x[0] = a[0] + (b[0] - a[0]) * (t - ta) / (tb - ta); }
  void few_inside(std::size_t) override {}
  void mesh(double until, MeshSink &sink) override { sink.point(until, b, fb_, true); }
  void next(double until) override {
    a[0] = b[0];
    fa_[0] = fb_[0];
    ta = until;
  }
};

// A method: steps of h (the pair's) or 10 h (the stiff one's) on the
// exact solution, h |lambda| from a script of t, failing where told.
struct Fake final : Side {
  Line line;
  kiv::Run *run = nullptr;
  double *y = nullptr;
  double h = 0;
  double (*stiffness)(double t) = nullptr;
  double fail_at = -1;
  std::vector<double> begun_at, begun_x;

  void begin(double t, const double *x, const double *, double) override {
    const double f = -x[0];
    line.begin(t, x, &f);
    begun_at.push_back(t);
    begun_x.push_back(x[0]);
  }
  kiv_int step(const double &) override {
    if (fail_at >= 0 && run->t0 >= fail_at) return KIV_STATUS_FAILED;
    run->t0 += std::fmin(h, std::fabs(run->h));
    y[0] = std::exp(-run->t0);
    run->h = h;
    return KIV_STATUS_OK;
  }
  double h_lambda(double) override { return stiffness(line.ta); }
};

// Stiff on [5, 10): the pair held at 0.9 of its boundary there, the stiff
// method's h rho(J) 20 boundaries; elsewhere both far inside it.
double pair_script(double t) { return t >= 5 && t < 10 ? 0.9 * boundary : 0.1 * boundary; }
double stiff_script(double t) { return t >= 5 && t < 10 ? 20 * boundary : 0.1 * boundary; }

struct Mesh final : MeshSink {
  std::vector<double> t;
  void point(double time, const double *, const double *, bool) override { t.push_back(time); }
};

struct Switching : ::testing::Test {
  Blocks blocks{{zeroed, std::realloc, std::free, full}, {}, 0};
  kiv::Run run{0, 0.01, 0, 1};
  double y[1] = {1};
  Fake pair, stiff;
  switching::Policy policy{Method::nonstiff, {boundary, 6, 12}};
  SwitchingStepper s;
  Mesh mesh;
  std::vector<double> starts, ends;

  Switching() {
    pair.run = stiff.run = &run;
    pair.y = stiff.y = y;
    pair.h = 0.01;
    stiff.h = 0.1;
    pair.stiffness = pair_script;
    stiff.stiffness = stiff_script;
    pair.out = &pair.line;
    stiff.out = &stiff.line;
    pair.name = "pair";
    stiff.name = "stiff";
    s.sides[0] = &pair;
    s.sides[1] = &stiff;
    s.policy = &policy;
    s.tags = rows_of(blocks, 1);
    run.x = y;
  }
  ~Switching() override { blocks.give_back(); }

  kiv::End go(double t_end) {
    const double x0 = 1, f0 = -1;
    s.start(Method::nonstiff, 0, &x0, &f0);
    mesh.t.push_back(0);
    auto step = [&](const double &floor) {
      kiv_int status = s.step(floor);
      if (status != KIV_STATUS_OK && s.rescue("failed")) status = s.step(floor);
      return status;
    };
    auto hook = [&](const kiv::Run &r) {
      s.stepped(r.t0, y);
      starts.push_back(s.ta);
      ends.push_back(s.tb);
      s.mesh(s.tb, mesh);
      s.next(s.tb);
      return true;
    };
    return kiv::integrate(run, t_end, step, hook);
  }
};

TEST_F(Switching, OneRunThatSwitchesBothWays) {
  ASSERT_EQ(go(20), kiv::End::reached);
  // One run: each step from the last one's end; the mesh its ends.
  for (std::size_t k = 1; k < starts.size(); ++k) ASSERT_EQ(starts[k], ends[k - 1]) << k;
  ASSERT_EQ(mesh.t.size(), ends.size() + 1);
  // To the stiff method once its 15 flagged steps (and the 20 of hysteresis)
  // have passed after t = 5, back within the stiff phase's end and 20 steps.
  ASSERT_EQ(s.switches, 2u);
  EXPECT_EQ(s.log[0].from, Method::nonstiff);
  EXPECT_EQ(s.log[0].to, Method::stiff);
  EXPECT_GT(s.log[0].t, 5.14);
  EXPECT_LT(s.log[0].t, 5.2 + 1e-9);
  EXPECT_EQ(s.log[1].to, Method::nonstiff);
  EXPECT_GT(s.log[1].t, 10.0);
  EXPECT_LT(s.log[1].t, 10 + 20 * 0.1 + 1e-9);
  // Each method began where the other ended, with the state there.
  ASSERT_EQ(stiff.begun_at.size(), 1u);
  EXPECT_EQ(stiff.begun_at[0], s.log[0].t);
  EXPECT_EQ(stiff.begun_x[0], std::exp(-s.log[0].t));
  ASSERT_EQ(pair.begun_at.size(), 2u);
  EXPECT_EQ(pair.begun_at[1], s.log[1].t);
  EXPECT_EQ(pair.begun_x[1], std::exp(-s.log[1].t));
  // The tags: the pair's steps, the stiff method's between the switches.
  ASSERT_EQ(s.tags.count, ends.size());
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const bool in_stiff = ends[k] > s.log[0].t && ends[k] <= s.log[1].t;
    ASSERT_EQ(s.tags.row(k)[0], in_stiff ? 1.0 : 0.0) << ends[k];
  }
  EXPECT_EQ(s.steps[0] + s.steps[1], static_cast<std::int64_t>(ends.size()));
  EXPECT_NEAR(s.span_in[0] + s.span_in[1], 20, 1e-9);
  EXPECT_EQ(s.active, Method::nonstiff);
}

TEST_F(Switching, AFailingMethodHandsOverOncePerPoint) {
  pair.fail_at = 2;
  ASSERT_EQ(go(4), kiv::End::reached);
  ASSERT_GE(s.switches, 1u);
  EXPECT_EQ(s.log[0].to, Method::stiff);
  EXPECT_NEAR(s.log[0].t, 2, 1e-9);
  EXPECT_STREQ(s.log[0].reason, "failed");
  // Both failing at one point: the run ends there.
  stiff.fail_at = 0;
  pair.fail_at = 0;
  run = {0, 0.01, 0, 1};
  SwitchingStepper fresh;
  fresh.sides[0] = &pair;
  fresh.sides[1] = &stiff;
  fresh.policy = &policy;
  s = fresh;
  EXPECT_EQ(go(4), kiv::End::failed);
  EXPECT_EQ(s.switches, 1u);
}

TEST_F(Switching, AloneKeepsTheFirstMethodToTheEnd) {
  // Where the policy would switch twice (the first test) and a failure
  // would hand over (the second): one method, and a failure ends the run.
  s.alone = true;
  ASSERT_EQ(go(20), kiv::End::reached);
  EXPECT_EQ(s.switches, 0u);
  EXPECT_TRUE(stiff.begun_at.empty());
  EXPECT_EQ(s.steps[1], 0);
  EXPECT_NEAR(s.span_in[0], 20, 1e-9);
  pair.fail_at = 2;
  run = {0, 0.01, 0, 1};
  EXPECT_EQ(go(4), kiv::End::failed);
  EXPECT_EQ(s.switches, 0u);
  EXPECT_TRUE(stiff.begun_at.empty());
  EXPECT_NEAR(run.t0, 2, 1e-9);
}

}  // namespace
}  // namespace ivp::driver::test
