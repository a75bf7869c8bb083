// SPDX-License-Identifier: BSD-3-Clause
// The switching policy over scripted step records (a non-stiff run, a run
// that turns stiff, one that goes back, input that would chatter, the cost
// test), the choice at the start, and the power-iteration look at rho(J).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "switching.h"

namespace ivp::driver::switching::test {
namespace {

// SRKTS5's boundary and step; a Rosenbrock step of six stages with its share
// of Jacobian and LU.
constexpr Costs costs{3.5068469938049498, 6, 12};
constexpr double B = costs.boundary;

Step nonstiff(double h_lambda, double stiff_h = 0, double h = 1e-3) { return {Method::nonstiff, h, h_lambda, stiff_h}; }
Step stiff(double h_rho, double h = 1e-1) { return {Method::stiff, h, h_rho, 0}; }

// Feeds records, each built for the method in use; returns the indices of
// the steps after which the method switched.
template <class Script>
std::vector<int> play(Policy &policy, int steps, Script script) {
  std::vector<int> at;
  for (int i = 0; i < steps; ++i) {
    const Decision d = policy.after(script(i, policy.method()));
    EXPECT_EQ(d.method, policy.method());
    if (d.switched) {
      at.push_back(i);
      EXPECT_GT(std::strlen(d.reason), 20u) << i;
    } else {
      EXPECT_EQ(d.reason[0], '\0') << i;
    }
  }
  return at;
}

// Accuracy-limited steps well inside the region, with single steps beyond
// the boundary every seventh (as SRKTS5 at RelTol 1e-3 on Van der Pol
// mu = 1): the six unflagged steps between them clear the count every time.
TEST(SwitchingPolicy, NonStiffRunNeverSwitches) {
  Policy policy(Method::nonstiff, costs);
  const auto at = play(policy, 5000, [](int i, Method) {
    return nonstiff(i % 7 == 6 ? 1.3 * B : 0.05 * B + 0.3 * B * ((i * 37) % 11) / 11.0, 100e-3);
  });
  EXPECT_TRUE(at.empty());
  EXPECT_EQ(policy.method(), Method::nonstiff);
}

// 100 accuracy-limited steps, then steps held by stability (at 0.95 of the
// boundary, as at loose tolerances, or at 0.63, as SRKTS5's at RelTol 1e-9;
// the stiff step 50 times longer): the switch comes on the 15th such step,
// once, and the stiff method stays while its h rho(J) is far outside the
// pair's region. Steps at 0.4 of the boundary do not count.
TEST(SwitchingPolicy, TurnsStiffOnceAfterTheThreshold) {
  for (double held : {0.95, 0.63, 0.4}) {
    Policy policy(Method::nonstiff, costs);
    const auto at = play(policy, 3000, [held](int i, Method m) {
      if (m == Method::stiff) return stiff(50 * held * B);
      return i < 100 ? nonstiff(0.2 * B) : nonstiff(held * B, 50e-3);
    });
    if (held < 0.5) {
      EXPECT_TRUE(at.empty()) << held;
      continue;
    }
    ASSERT_EQ(at.size(), 1u) << held;
    EXPECT_EQ(at[0], 100 + 15 - 1) << held;
    EXPECT_EQ(policy.method(), Method::stiff) << held;
  }
}

// Stiff from the start, then the Jacobian's spectral radius falls so that
// h rho(J) is 0.3 of the boundary: back to the pair after 10 such steps,
// once; the minimum stay has doubled.
TEST(SwitchingPolicy, GoesBackWhenThePairIsStable) {
  Policy policy(Method::stiff, costs);
  const auto at = play(policy, 2000, [](int i, Method m) {
    if (m == Method::nonstiff) return nonstiff(0.2 * B);
    return i < 500 ? stiff(40 * B) : stiff(0.3 * B);
  });
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], 500 + 10 - 1);
  EXPECT_EQ(policy.method(), Method::nonstiff);
  EXPECT_EQ(policy.min_steps(), 40);
}

// Input that always asks for the other method (the pair held at the boundary,
// the stiff steps inside the pair's region): each stay at least as long as
// the minimum, which doubles after each return to the pair up to its cap, so
// the switches over 20000 steps are few and their spacing never shrinks.
TEST(SwitchingPolicy, AdverseInputDoesNotChatter) {
  Policy policy(Method::nonstiff, costs);
  const auto at = play(policy, 20000, [](int, Method m) {
    return m == Method::stiff ? stiff(0.3 * B) : nonstiff(0.95 * B);
  });
  ASSERT_GE(at.size(), 4u);
  EXPECT_LE(at.size(), 24u);
  EXPECT_GE(at[0] + 1, 20);
  for (std::size_t k = 1; k < at.size(); ++k) {
    EXPECT_GE(at[k] - at[k - 1], 20) << k;
    if (k >= 2) {
      EXPECT_GE(at[k] - at[k - 1], (at[k - 1] - at[k - 2]) / 2) << k;
    }
  }
  // Each round trip doubles the stay until the cap: the last gaps are the cap's.
  EXPECT_EQ(policy.min_steps(), 2560);
  EXPECT_GE(at.back() - at[at.size() - 2], 2560);
}

// The cost test: steps at the boundary switch only when the stiff step is
// long enough that the Rosenbrock method's calls per unit time are at least
// half the pair's: stiff_h / h > 2 * 12 / 6 = 4. The same test sends a stiff
// run whose steps do not pay back to the pair.
TEST(SwitchingPolicy, CostTestRefusesASwitchThatWouldNotPay) {
  struct Case {
    double longer;
    bool switches;
  } cases[] = {{1.0, false}, {1.5, false}, {3.9, false}, {4.1, true}, {50, true}};
  for (const Case &c : cases) {
    Policy policy(Method::nonstiff, costs);
    const auto at = play(policy, 400, [&](int, Method m) {
      return m == Method::stiff ? stiff(c.longer * 0.95 * B, c.longer * 1e-3) : nonstiff(0.95 * B, c.longer * 1e-3);
    });
    EXPECT_EQ(!at.empty(), c.switches) << c.longer;
  }
  // Stiff steps with h rho(J) = 2 B, a Rosenbrock step costing 60 calls: the
  // pair at its stable step (0.5 B / rho = 0.25 h) costs 6 / 0.25 = 24 calls
  // per h, 2.5 times less.
  Policy expensive(Method::stiff, {B, 6, 60});
  Decision last{Method::stiff};
  int steps = 0;
  while (!last.switched && steps < 100) last = expensive.after(stiff(2 * B)), ++steps;
  EXPECT_TRUE(last.switched);
  EXPECT_EQ(steps, 20);
  EXPECT_NE(std::string(last.reason).find("do not pay"), std::string::npos) << last.reason;
  // With 12 calls a step it pays (half the pair's cost): it stays.
  Policy cheap(Method::stiff, costs);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(cheap.after(stiff(2 * B)).switched);
}

TEST(SwitchingStart, FromWhatTheUserGivesAndTheLook) {
  struct Case {
    const char *name;
    Start start;
    Method method;
    bool sparse;
  } cases[] = {
      {"nothing given", {2, false, false, 1e-3, -1}, Method::nonstiff, false},
      {"a Jacobian", {2, true, false, 1e-3, -1}, Method::stiff, false},
      {"a small JPattern", {10, false, true, 1e-3, -1}, Method::stiff, false},
      {"a large JPattern", {1000, false, true, 1e-3, -1}, Method::stiff, true},
      // Van der Pol mu = 1000 at (2, 0): rho(J) 3000, over [0 3000].
      {"a stiff look", {2, false, false, 1e-3, 9e6}, Method::stiff, false},
      // Van der Pol mu = 1 over [0 20]: rho(J) 3, the look overrides the Jacobian.
      {"a non-stiff look", {2, true, false, 1e-3, 60}, Method::nonstiff, false},
      // The pair's stable steps against the stiff method's accuracy steps:
      // rho_span 2000 forces 570 steps, against 40 at 1e-3 and 631 at 1e-9.
      {"look, loose", {2, false, false, 1e-3, 2000}, Method::stiff, false},
      {"look, tight", {2, false, false, 1e-9, 2000}, Method::nonstiff, false},
      {"stiff look, large pattern", {1000, false, true, 1e-6, 1e8}, Method::stiff, true},
      // Arenstorf by the moon: the decay not counted, a mode grows as fast.
      {"a growing mode", {4, false, false, 1e-3, 0, 5e3}, Method::nonstiff, false},
  };
  for (const Case &c : cases) {
    const StartChoice s = choose_start(c.start, costs);
    EXPECT_EQ(s.method, c.method) << c.name << ": " << s.reason;
    EXPECT_EQ(s.sparse, c.sparse) << c.name;
    EXPECT_GT(std::strlen(s.reason), 10u) << c.name;
    EXPECT_EQ(std::strstr(s.reason, "encounter") != nullptr, c.start.growing_span > 0) << c.name << ": " << s.reason;
  }
}

// The look: exact for a scaled rotation (|J v| = rho |v| for every v), to the
// difference quotient's round-off for diagonal J (dominant ratio 1/100 per
// iteration), near rho for Van der Pol's Jacobian at its start; 0 for a
// constant F; one call of F an iteration.
TEST(SwitchingStart, SpectralRadiusByPowerIteration) {
  struct Case {
    const char *name;
    std::vector<double> x0;
    std::function<void(const double *, double *)> f;
    double rho, tolerance;  // relative
  } cases[] = {
      {"diagonal",
       {1, 2, 3},
       [](const double *x, double *f) {
         f[0] = -x[0];
         f[1] = -10 * x[1];
         f[2] = -1000 * x[2];
       },
       1000, 1e-6},
      {"rotation",
       {1, 0.5},
       [](const double *x, double *f) {
         f[0] = 250 * (0.6 * x[0] - 0.8 * x[1]);
         f[1] = 250 * (0.8 * x[0] + 0.6 * x[1]);
       },
       250, 1e-6},
      // J = [0 1; -1 -3000] at (2, 0): eigenvalues -3000 and -1/3000.
      {"Van der Pol mu = 1000",
       {2, 0},
       [](const double *x, double *f) {
         f[0] = x[1];
         f[1] = 1000 * (1 - x[0] * x[0]) * x[1] - x[0];
       },
       2999.9996666, 1e-5},
      {"constant", {1, 1}, [](const double *, double *f) { f[0] = f[1] = 7; }, 0, 0},
  };
  for (const Case &c : cases) {
    const std::size_t n = c.x0.size();
    std::vector<double> f0(n), scratch(3 * n);
    c.f(c.x0.data(), f0.data());
    int calls = 0;
    auto counted = [&](const double *x, double *fx) {
      ++calls;
      c.f(x, fx);
    };
    const double rho = spectral_radius(counted, n, c.x0.data(), f0.data(), 8, scratch.data());
    EXPECT_NEAR(rho, c.rho, c.tolerance * c.rho) << c.name;
    EXPECT_EQ(calls, c.rho == 0 ? 1 : 8) << c.name;
  }
}

// The growth check of the look: J + rho I brings the mode of largest real
// part to the top. An encounter (eigenvalues +-315, as Arenstorf's orbit by
// the moon) grows at rho; Van der Pol mu = 1000 at (2, 0) and a decaying
// diagonal do not grow (their slowest mode decays at 1/3000 and 1); a
// rotation (eigenvalues +-250i) grows at (sqrt 2 - 1) rho by the shift's
// measure, below half of rho.
TEST(SwitchingStart, GrowthRateTellsAnEncounterFromStiffness) {
  struct Case {
    const char *name;
    std::vector<double> x0;
    std::function<void(const double *, double *)> f;
    double rho, growth, tolerance;  // absolute, in units of rho
  } cases[] = {
      {"encounter",
       {1, 1},
       [](const double *x, double *f) {
         f[0] = 315 * x[1];
         f[1] = 315 * x[0];
       },
       315, 315, 1e-6},
      {"Van der Pol mu = 1000",
       {2, 0},
       [](const double *x, double *f) {
         f[0] = x[1];
         f[1] = 1000 * (1 - x[0] * x[0]) * x[1] - x[0];
       },
       3000, -1.0 / 3000, 0.02},
      {"diagonal",
       {1, 2, 3},
       [](const double *x, double *f) {
         f[0] = -x[0];
         f[1] = -10 * x[1];
         f[2] = -1000 * x[2];
       },
       1000, -1, 0.02},
      {"rotation",
       {1, 0},
       [](const double *x, double *f) {
         f[0] = -250 * x[1];
         f[1] = 250 * x[0];
       },
       250, (std::sqrt(2.0) - 1) * 250, 1e-6},
  };
  const Thresholds th;
  for (const Case &c : cases) {
    const std::size_t n = c.x0.size();
    std::vector<double> f0(n), scratch(3 * n);
    c.f(c.x0.data(), f0.data());
    int calls = 0;
    auto counted = [&](const double *x, double *fx) {
      ++calls;
      c.f(x, fx);
    };
    const double growth = growth_rate(counted, n, c.x0.data(), f0.data(), c.rho, 6, scratch.data());
    EXPECT_NEAR(growth, c.growth, c.tolerance * c.rho) << c.name;
    EXPECT_EQ(growth >= th.growth_fraction * c.rho, std::string(c.name) == "encounter") << c.name;
    EXPECT_EQ(calls, 6) << c.name;
  }
}

// The look may stop once it reaches stiff_rho_span: exactly the rho span at
// which choose_start turns stiff.
TEST(SwitchingStart, StiffRhoSpanIsChooseStartsThreshold) {
  for (const double rtol : {1e-3, 1e-6, 1e-9}) {
    Start s{2, false, false, rtol, -1};
    const double edge = stiff_rho_span(s, costs);
    s.rho_span = edge * (1 + 1e-9);
    EXPECT_EQ(choose_start(s, costs).method, Method::stiff) << rtol;
    s.rho_span = edge * (1 - 1e-9);
    EXPECT_EQ(choose_start(s, costs).method, Method::nonstiff) << rtol;
  }
}

}  // namespace
}  // namespace ivp::driver::switching::test
