// SPDX-License-Identifier: BSD-3-Clause
// The integration loop against a scripted fake engine that records every step
// it is handed: the cut to land on T, the step restored after it, backward
// runs, shortened final steps, failure and no progress.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "kiv_loop.hpp"

namespace kiv::test {
namespace {

// What the fake engine does with the step it is handed.
struct Reply {
  enum Kind { accept, shorten_to, fail, stay } kind;
  double value = NAN;  // accept, stay: the step proposed next (NaN: the step itself); shorten_to: the step taken
};

struct Pass {
  double t0, h, hmin;
  bool operator==(const Pass &) const = default;
};

struct Fake {
  std::vector<Reply> script;
  std::vector<Pass> passes = {};

  End run(kiv::Run &run, double t_end) { return run_with(run, t_end, EveryStep{}); }

  template <class Hook>
  End run_with(kiv::Run &run, double t_end, Hook &&hook) {
    std::size_t next = 0;
    return integrate(run, t_end, [&](const double &hmin) {
      passes.push_back({run.t0, run.h, hmin});
      const Reply r = script.at(next++);
      switch (r.kind) {
        case Reply::accept:
          run.t0 += run.h;
          if (!std::isnan(r.value)) run.h = r.value;
          return kiv_int{KIV_STATUS_OK};
        case Reply::shorten_to:
          run.t0 += r.value;
          run.h = r.value;
          return kiv_int{KIV_STATUS_OK};
        case Reply::stay:
          if (!std::isnan(r.value)) run.h = r.value;
          return kiv_int{KIV_STATUS_OK};
        case Reply::fail:
          break;
      }
      return kiv_int{KIV_STATUS_FAILED};
    }, hook);
  }
};

constexpr Reply accepted{Reply::accept};

TEST(Loop, TheLastStepIsCutToLandOnTAndTheProposalBeforeTheCutComesBack) {
  Fake fake{{accepted, {Reply::accept, 0.75}, accepted}};
  kiv::Run run{.t0 = 0, .h = 0.5, .hmin = 1e-9, .hmax = 1};
  EXPECT_EQ(fake.run(run, 1.5), End::reached);
  EXPECT_EQ(fake.passes, (std::vector<Pass>{{0, 0.5, 1e-9}, {0.5, 0.5, 1e-9}, {1.0, 0.5, 1e-9}}));
  EXPECT_EQ(run.t0, 1.5);
  EXPECT_EQ(run.h, 0.75) << "the step proposed before the cut";
}

TEST(Loop, AShortenedFinalStepGoesOnAndIsCutAgain) {
  Fake fake{{{Reply::shorten_to, 0.25}, accepted}};
  kiv::Run run{.t0 = 0, .h = 1, .hmin = 0, .hmax = 1};
  EXPECT_EQ(fake.run(run, 0.5), End::reached);
  EXPECT_EQ(fake.passes, (std::vector<Pass>{{0, 0.5, 0}, {0.25, 0.25, 0}}));
  EXPECT_EQ(run.h, 0.25) << "the engine's step, saved at the second cut";
}

TEST(Loop, BackwardRunsTurnHNegativeAndForwardRunsPositive) {
  Fake backward{{accepted, accepted}};
  kiv::Run run{.t0 = 1, .h = 0.5, .hmin = 0, .hmax = 1};
  EXPECT_EQ(backward.run(run, 0), End::reached);
  EXPECT_EQ(backward.passes, (std::vector<Pass>{{1, -0.5, 0}, {0.5, -0.5, 0}}));
  EXPECT_EQ(run.h, -0.5);

  Fake forward{{accepted}};
  kiv::Run run2{.t0 = 0, .h = -4, .hmin = 0, .hmax = 1};
  EXPECT_EQ(forward.run(run2, 0.5), End::reached);
  EXPECT_EQ(forward.passes, (std::vector<Pass>{{0, 0.5, 0}}));
  EXPECT_EQ(run2.h, 4) << "a first step that reaches T returns the input H, turned";
}

TEST(Loop, TEqualToT0CallsTheEngineOnceWithAZeroStep) {
  Fake fake{{accepted}};
  kiv::Run run{.t0 = 2, .h = -0.25, .hmin = 0, .hmax = 1};
  EXPECT_EQ(fake.run(run, 2), End::reached);
  EXPECT_EQ(fake.passes, (std::vector<Pass>{{2, 0, 0}}));
  EXPECT_EQ(run.h, 0.25);
}

TEST(Loop, HIsNotClippedToHmax) {
  Fake fake{{accepted, accepted}};
  kiv::Run run{.t0 = 0, .h = 5, .hmin = 0, .hmax = 1};
  EXPECT_EQ(fake.run(run, 8), End::reached);
  EXPECT_EQ(fake.passes[0].h, 5);
}

TEST(Loop, AFailureOnAnyPassEndsTheRun) {
  Fake early{{accepted, {Reply::fail}}};
  kiv::Run run{.t0 = 0, .h = 0.25, .hmin = 0, .hmax = 1};
  EXPECT_EQ(early.run(run, 1), End::failed);
  EXPECT_EQ(early.passes.size(), 2u);

  Fake last{{{Reply::fail}}};
  kiv::Run run2{.t0 = 0, .h = 4, .hmin = 0, .hmax = 1};
  EXPECT_EQ(last.run(run2, 1), End::failed) << "a failure on the cut pass is a failure";
}

TEST(Loop, AStepThatLeavesT0WhereItWasWithoutGrowingEndsTheRun) {
  Fake stuck{{accepted, {Reply::stay}}};
  kiv::Run run{.t0 = 0, .h = 0.25, .hmin = 0, .hmax = 1};
  EXPECT_EQ(stuck.run(run, 1), End::t0_unchanged);
  EXPECT_EQ(stuck.passes.size(), 2u);

  // Left in place but grown: the next pass differs, so the run goes on.
  Fake growing{{{Reply::stay, 0.5}, accepted, accepted}};
  kiv::Run run2{.t0 = 0, .h = 0.25, .hmin = 0, .hmax = 1};
  EXPECT_EQ(growing.run(run2, 1), End::reached);
  EXPECT_EQ(growing.passes, (std::vector<Pass>{{0, 0.25, 0}, {0, 0.5, 0}, {0.5, 0.5, 0}}));
}

TEST(Loop, AStepHeldAtTheCapThatLeavesT0WhereItWasNamesTheCap) {
  // The cap below the rounding of T0.
  Fake capped{{{Reply::stay}}};
  kiv::Run run{.t0 = 1e20, .h = 1e-10, .hmin = 0, .hmax = 1e-10};
  EXPECT_EQ(capped.run(run, 2e20), End::t0_unchanged_at_hmax);
  // Hmax = 0: growth proposes a zero step, which the next pass takes in place.
  Fake zero_cap{{{Reply::accept, 0.0}, {Reply::stay}}};
  kiv::Run run2{.t0 = 0, .h = 0.25, .hmin = 0, .hmax = 0};
  EXPECT_EQ(zero_cap.run(run2, 4), End::t0_unchanged_at_hmax);
}

TEST(Loop, AFloorLongerThanWhatRemainsIsCutToIt) {
  // A floor try at |Hmin| would step past T.
  Fake fake{{accepted, accepted}};
  kiv::Run run{.t0 = 0, .h = 0.75, .hmin = -0.5, .hmax = 1};
  EXPECT_EQ(fake.run(run, 1), End::reached);
  EXPECT_EQ(fake.passes, (std::vector<Pass>{{0, 0.75, -0.5}, {0.75, 0.25, 0.25}}));
}

TEST(Loop, TheHookSeesEveryStepThatMovedT0AndTheLastOneAtTExactly) {
  Fake fake{{{Reply::stay, 0.5}, accepted, {Reply::shorten_to, 0.25}, accepted}};
  kiv::Run run{.t0 = 0, .h = 0.25, .hmin = 0, .hmax = 1};
  std::vector<double> seen;
  EXPECT_EQ(fake.run_with(run, 1, [&](const kiv::Run &r) {
    seen.push_back(r.t0);
    return true;
  }), End::reached);
  EXPECT_EQ(seen, (std::vector<double>{0.5, 0.75, 1})) << "not the pass that left t0 in place";
  EXPECT_EQ(run.h, 0.25) << "the step to continue with, as without a hook";
}

TEST(Loop, AHookThatSaysStopEndsTheRunWhereItIs) {
  for (int stop_at : {1, 2}) {
    Fake fake{{accepted, accepted, accepted}};
    kiv::Run run{.t0 = 0, .h = 0.5, .hmin = 0, .hmax = 1};
    int steps = 0;
    EXPECT_EQ(fake.run_with(run, 1, [&](const kiv::Run &) { return ++steps < stop_at; }), End::stopped);
    EXPECT_EQ(fake.passes.size(), static_cast<std::size_t>(stop_at));
    EXPECT_EQ(run.t0, 0.5 * stop_at) << "stopped on the last step too";
  }
}

// A fake engine over x' = -x. It takes the step it is given up to `limit`
// (returning the step taken when that is shorter), and proposes `growth` times
// a step taken as given, up to |Hmax|.
struct Decay {
  double x = 1;
  double growth = 1;
  double limit = INFINITY;
  int calls = 0;
  End run(kiv::Run &run, double t_end) {
    double before = 0;
    run.x = &x;
    run.before = &before;
    run.n = 1;
    return integrate(run, t_end, [&](const double &) {
      ++calls;
      const double taken = std::fabs(run.h) > limit ? std::copysign(limit, run.h) : run.h;
      x -= taken * x;
      run.t0 += taken;
      run.h = taken == run.h ? std::copysign(std::fmin(std::fabs(taken * growth), std::fabs(run.hmax)), taken) : taken;
      return kiv_int{KIV_STATUS_OK};
    });
  }
};

TEST(Loop, StepsThatCannotGrowAndNoLongerChangeTheStateEndTheRun) {
  Decay tiny;
  kiv::Run run{.t0 = 0, .h = 1e-13, .hmin = 0, .hmax = 1};
  EXPECT_EQ(tiny.run(run, 1), End::x_unchanged);
  EXPECT_EQ(tiny.calls, kiv::loop::idle_passes_to_end);

  // Grown on one pass, cut back on the next: a step that goes up and down
  // without getting anywhere.
  Decay up_and_down{.growth = 2, .limit = 1e-13};
  kiv::Run run2{.t0 = 0, .h = 1e-13, .hmin = 0, .hmax = 1};
  EXPECT_EQ(up_and_down.run(run2, 1), End::x_unchanged);
  EXPECT_LE(up_and_down.calls, kiv::loop::idle_passes_to_end + 1);
}

TEST(Loop, RunsThatCanFinishAreNotEnded) {
  struct Case {
    const char *what;
    double h, hmax, t_end;
    double x = 1, growth = 1;
  };
  const Case cases[] = {
      {"steps that change the state", 1e-9, 1, 1e-6},            // 1e-9 of x a step
      {"steps at the cap", 1e-13, 1e-13, 1e-10},                  // the user's choice
      {"T a few steps away", 1e-13, 1, 2e-13 * loop::idle_passes_to_end},
      // Steps that grow are progress, whatever they do to the state.
      {"a step that doubles from the least subnormal", 0x1p-1074, 1, 1, 1, 2},
      {"a state at rest whose step doubles", 1, INFINITY, 1e308, 0, 2},
      {"a step that grows a tenth a pass", 1e-13, 1, 1e-3, 1, 1.1},
  };
  for (const Case &c : cases) {
    Decay decay{.x = c.x, .growth = c.growth};
    kiv::Run run{.t0 = 0, .h = c.h, .hmin = 0, .hmax = c.hmax};
    EXPECT_EQ(decay.run(run, c.t_end), End::reached) << c.what;
  }
}

}  // namespace
}  // namespace kiv::test
