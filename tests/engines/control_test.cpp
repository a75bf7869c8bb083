// SPDX-License-Identifier: BSD-3-Clause
// Step-size control, alone: every policy through its boundary cases, and the
// tries of one call driven by scripted measures.
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "control.h"
#include "support.h"

namespace kiv::test {
namespace {

using control::Verdict;
using Policy = std::variant<control::Halving, control::ErrorBased>;

const char *policy_name(const Policy &p) {
  if (const auto *h = std::get_if<control::Halving>(&p))
    return h->at_eps == control::england.at_eps ? "england" : "lawson";
  return "rosenbrock";
}

struct Case {
  const char *name;
  Policy policy;
  bool first_try, floor_try;  // the marks before the decision
  double m;
  bool usable;
  double eps, h, hmin, hmax;
  Verdict verdict;
  double h_after;  // the proposal, the next try, or (fail) the step of the last try
  bool floor_after;
  double tolerance = 0;  // relative; 0: exact (halving, doubling, floor and cap are exact)
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

constexpr auto england = control::england;
constexpr auto lawson = control::lawson;
constexpr auto rosenbrock = control::rosenbrock;
constexpr Verdict accept = Verdict::accept, retry = Verdict::retry, fail = Verdict::fail;
constexpr double eps = 1e-6;
// 0.9 (eps/m)^(1/4) = 2 at this measure, and 0.5 at 16^2 times it.
const double m_factor_2 = eps * std::pow(0.9 / 2, 4);

const Case cases[] = {
    // name, policy, marks (first try, floor try), m, usable, eps, h, hmin, hmax,
    //   -> verdict, h after, floor after [, relative tolerance of h after]
    // Halving and doubling: where the bounds fall.
    {"england: m = eps is rejected", england, true, false, eps, true, eps, 1, 0, 8, retry, 0.5, false},
    {"lawson: m = eps is accepted", lawson, true, false, eps, true, eps, 1, 0, 8, accept, 1, false},
    {"england: m = eps/32 grows", england, true, false, eps / 32, true, eps, 1, 0, 8, accept, 2, false},
    {"lawson: m = eps/32 does not grow", lawson, true, false, eps / 32, true, eps, 1, 0, 8, accept, 1, false},
    {"lawson: m below eps/32 grows", lawson, true, false, eps / 64, true, eps, 1, 0, 8, accept, 2, false},
    {"england: above eps/32 keeps H", england, true, false, eps / 2, true, eps, 1, 0, 8, accept, 1, false},
    {"no growth after a rejection", england, false, false, 0, true, eps, 1, 0, 8, accept, 1, false},
    {"no growth after a rejection (lawson)", lawson, false, false, 0, true, eps, 1, 0, 8, accept, 1, false},
    {"NaN measure is accepted and grows", england, true, false, test::nan, true, eps, 1, 0, 8, accept, 2, false},
    {"NaN measure is accepted and grows (lawson)", lawson, true, false, test::nan, true, eps, 1, 0, 8, accept, 2, false},
    {"NaN eps accepts and grows", england, true, false, 1, true, test::nan, 1, 0, 8, accept, 2, false},
    {"an unusable try is rejected", lawson, true, false, 0, false, eps, 1, 0, 8, retry, 0.5, false},
    {"eps = 0 rejects m = 0 (england)", england, true, false, 0, true, 0, 1, 0.25, 8, retry, 0.5, false},
    {"eps = 0 accepts m = 0 without growth (lawson)", lawson, true, false, 0, true, 0, 1, 0.25, 8, accept, 1, false},
    {"negative eps rejects m = 0", lawson, true, false, 0, true, -1, 1, 0.25, 8, retry, 0.5, false},
    // Halving and doubling: the cap and the floor.
    {"growth capped at |Hmax|, its sign ignored", england, true, false, 0, true, eps, 1, 0, -1.5, accept, 1.5, false},
    {"backward growth capped at -|Hmax|", lawson, true, false, 0, true, eps, -1, 0, 1.5, accept, -1.5, false},
    {"no clipping to Hmax without growth", england, true, false, eps / 2, true, eps, 1, 0, 0.25, accept, 1, false},
    {"growth from above Hmax is cut to Hmax", england, true, false, 0, true, eps, 1, 0, 0.25, accept, 0.25, false},
    {"halving to exactly |Hmin| lands on the floor", england, true, false, 1, true, eps, 0.5, 0.25, 8, retry, 0.25, true},
    {"the floor takes the step's sign", lawson, true, false, 1, true, eps, -0.5, 0.25, 8, retry, -0.25, true},
    {"a step below |Hmin| retries at the longer floor", england, true, false, 1, true, eps, 0.1, -0.5, 8, retry, 0.5, true},
    {"H = 0 with Hmin = 0 retries at the floor 0", england, true, false, 1, true, eps, 0, 0, 8, retry, 0, true},
    {"an infinite step, which halving keeps, goes to the floor", england, true, false, 1, false, eps, -test::inf, 0.5, 8, retry, -0.5, true},
    {"a step that a factor cannot shrink goes to the floor", rosenbrock, true, false, eps * (1 + 1e-9), true, eps, 0x1p-1074, 0, 8, retry, 0, true},
    {"a rejected floor try fails", england, false, true, 1, true, eps, 0.25, 0.25, 8, fail, 0.25, true},
    {"a rejected floor try fails (lawson)", lawson, false, true, 1, false, eps, -0.25, 0.25, 8, fail, -0.25, true},
    // Error-based factors: 0.9 (eps/m)^(1/4), shrink in [0.2, 0.9], growth in [1, 5].
    {"rosenbrock: m = eps is accepted, factor 0.9 held to 1", rosenbrock, true, false, eps, true, eps, 1, 0, 8, accept, 1, false},
    {"rosenbrock: growth by the error", rosenbrock, true, false, m_factor_2, true, eps, 1, 0, 8, accept, 2, false, 1e-15},
    {"rosenbrock: growth at most 5", rosenbrock, true, false, 0, true, eps, 1, 0, 8, accept, 5, false},
    {"rosenbrock: NaN measure is accepted and grows 5", rosenbrock, true, false, test::nan, true, eps, 1, 0, 8, accept, 5, false},
    {"rosenbrock: no growth after a rejection", rosenbrock, false, false, 0, true, eps, 1, 0, 8, accept, 1, false},
    {"rosenbrock: growth capped at |Hmax|", rosenbrock, true, false, 0, true, eps, -1, 0, 3, accept, -3, false},
    {"rosenbrock: growth never below the accepted step", rosenbrock, true, false, 0, true, eps, 2, 0, 1, accept, 2, false},
    {"rosenbrock: shrink by the error", rosenbrock, true, false, 256 * m_factor_2, true, eps, 1, 0, 8, retry, 0.5, false, 1e-15},
    {"rosenbrock: shrink just above eps is 0.9", rosenbrock, true, false, eps * (1 + 1e-9), true, eps, 1, 0, 8, retry, 0.9, false, 1e-9},
    {"rosenbrock: shrink at least 0.2", rosenbrock, true, false, 1e10, true, eps, 1, 0, 8, retry, 0.2, false},
    {"rosenbrock: an unusable try shrinks by 0.25", rosenbrock, true, false, 0, false, eps, -1, 0, 8, retry, -0.25, false},
    {"rosenbrock: a shrink below |Hmin| goes to the floor", rosenbrock, true, false, 1e10, true, eps, 1, 0.3, 8, retry, 0.3, true},
    {"rosenbrock: a rejected floor try fails", rosenbrock, false, true, 1e10, true, eps, 0.3, 0.3, 8, fail, 0.3, true},
};

class Decision : public ::testing::TestWithParam<Case> {};

TEST_P(Decision, FollowsThePolicy) {
  const Case &c = GetParam();
  const control::Marks marks{c.first_try, c.floor_try};
  const control::Try t{c.m, c.usable};
  const control::Decision d = std::visit(
      [&](const auto &policy) { return control::after_try(policy, marks, t, c.eps, c.h, c.hmin, c.hmax); },
      c.policy);
  EXPECT_EQ(d.verdict, c.verdict) << policy_name(c.policy);
  if (c.tolerance == 0) {
    EXPECT_EQ(d.h, c.h_after);
  } else {
    EXPECT_NEAR(d.h, c.h_after, c.tolerance * std::fabs(c.h_after));
  }
  if (c.verdict == Verdict::retry) {
    EXPECT_EQ(d.floor_try, c.floor_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Control, Decision, ::testing::ValuesIn(cases), [](const auto &info) { return row_name(info); });

// ---- The tries of one call, with scripted measures.
struct Script {
  std::vector<std::optional<control::Try>> tries;
  std::vector<double> steps_tried = {};
  std::vector<bool> halved = {};
};

struct Outcome {
  kiv_int status = 99;
  double t0, h;
  double x = 1;
};

Outcome run(Script &s, double t0, double h, double hmin, double hmax, double tolerance = eps) {
  Outcome r;
  r.t0 = t0;
  r.h = h;
  const double new_state = 2;
  const kiv_int n = 1;
  std::size_t next = 0;
  control::take_step(
      control::england, n, tolerance, hmin, hmax, &new_state, &r.x, &r.t0, &r.h, &r.status,
      [&](double step) {
        s.steps_tried.push_back(step);
        return s.tries.at(next++);
      },
      [&](bool halved) { s.halved.push_back(halved); });
  EXPECT_EQ(next, s.tries.size()) << "every scripted try is used";
  return r;
}

TEST(TakeStep, AcceptanceAdvancesT0TakesTheNewStateAndProposesTheNextStep) {
  Script s{{control::Try{1, true}, control::Try{eps / 64, true}}};
  const Outcome r = run(s, 10, 1, 0, 8);
  EXPECT_EQ(r.status, KIV_STATUS_OK);
  EXPECT_EQ(s.steps_tried, (std::vector<double>{1, 0.5}));
  EXPECT_EQ(s.halved, std::vector<bool>{true});
  EXPECT_EQ(r.t0, 10.5);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.h, 0.5) << "no growth after a rejection";
}

TEST(TakeStep, ARejectedFloorTryFailsWithT0AndXUntouched) {
  Script s{{control::Try{1, true}, control::Try{1, false}}};
  const Outcome r = run(s, 10, 0.5, -0.25, 8);
  EXPECT_EQ(r.status, KIV_STATUS_FAILED);
  EXPECT_EQ(s.steps_tried, (std::vector<double>{0.5, 0.25}));
  EXPECT_EQ(s.halved, std::vector<bool>{false}) << "a floor try is no halving to reuse";
  EXPECT_EQ(r.t0, 10);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.h, 0.25);
}

TEST(TakeStep, AStepThatCannotBeFormedFailsAtOnce) {
  Script s{{control::Try{1, true}, std::nullopt}};
  const Outcome r = run(s, 10, 1, 0, 8);
  EXPECT_EQ(r.status, KIV_STATUS_FAILED);
  EXPECT_EQ(r.t0, 10);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.h, 0.5) << "H is the step of the failing try";
}

// Each try is of the step t makes, T0 + H as it rounds less T0, and T0 and X
// advance by it together; H carries the step asked for. ulp(1e15) = 0.125,
// and 1e15 is an even multiple of it, so a tie rounds back to it.
struct Rounding {
  const char *name;
  double t0, h, hmin;
  std::vector<std::optional<control::Try>> tries;
  std::vector<double> steps_tried;
  std::vector<bool> halved;
  kiv_int status;
  double t0_after, h_after, x_after;
  double tolerance = eps;
};
void PrintTo(const Rounding &c, std::ostream *os) { *os << c.name; }

const control::Try grows{0, true}, passes{eps / 2, true}, fails{1, true};
const double unix_time = 1.7e9, back = (unix_time - 1e-3) - unix_time;
constexpr kiv_int ok = KIV_STATUS_OK, failed = KIV_STATUS_FAILED;
const Rounding roundings[] = {
    // name, T0, H, Hmin, scripted tries -> steps tried, halved, status, T0 after, H after, X after [, eps]
    {"where T0 + H is exact the step is H", 10, 0.5, 0, {passes}, {0.5}, {}, ok, 10.5, 0.5, 2},
    {"1e15 + 0.3 rounds to 1e15 + 0.25: the try is of 0.25", 1e15, 0.3, 0, {passes}, {0.25}, {}, ok, 1e15 + 0.25, 0.3, 2},
    {"growth doubles the step asked for", 1e15, 0.3, 0, {grows}, {0.25}, {}, ok, 1e15 + 0.25, 0.6, 2},
    {"backward from a Unix time", unix_time, -1e-3, 0, {passes}, {back}, {}, ok, unix_time + back, -1e-3, 2},
    {"an exact halving is one", 1e15, 0.5, 0, {fails, passes}, {0.5, 0.25}, {true}, ok, 1e15 + 0.25, 0.25, 2},
    {"a halving that t rounds otherwise is not", 1e15, 0.375, 0, {fails, passes}, {0.375, 0.25}, {false}, ok, 1e15 + 0.25, 0.1875, 2},
    {"a step below the rounding of T0 is a try of no error, with no callback", 1e15, 0.05, 0, {}, {}, {}, ok, 1e15, 0.1, 1},
    {"after a rejection it is accepted without growth", 1e15, 0.125, 0, {fails}, {0.125}, {false}, ok, 1e15, 0.0625, 1},
    {"H = 0 is accepted in place where eps rejects its try", 10, 0, 0, {control::Try{0, true}}, {0}, {}, ok, 10, 0, 1, 0},
    {"H = 0 is accepted in place where its try is not finite", 10, 0, 0, {control::Try{test::nan, false}}, {0}, {}, ok, 10, 0, 1},
    {"a floor try of 0 is decided like any other", 0, 0x1p-1074, 0, {fails, control::Try{0, true}}, {0x1p-1074, 0}, {false}, failed, 0, 0, 1, 0},
};

class TakeStepRounding : public ::testing::TestWithParam<Rounding> {};

TEST_P(TakeStepRounding, StateAndTimeAdvanceTogether) {
  const Rounding &c = GetParam();
  Script s{c.tries};
  const Outcome r = run(s, c.t0, c.h, c.hmin, 8, c.tolerance);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(s.steps_tried, c.steps_tried);
  EXPECT_EQ(s.halved, c.halved);
  EXPECT_EQ(r.t0, c.t0_after);
  EXPECT_EQ(r.h, c.h_after);
  EXPECT_EQ(r.x, c.x_after);
}

INSTANTIATE_TEST_SUITE_P(Control, TakeStepRounding, ::testing::ValuesIn(roundings),
                         [](const auto &info) { return row_name(info); });

}  // namespace
}  // namespace kiv::test
