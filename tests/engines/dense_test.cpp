// SPDX-License-Identifier: BSD-3-Clause
// What ivpSolve's driver computes between steps, with no host and no engine:
// the interpolant (exact on cubics, exact at the ends, fourth order), event
// location (to the last bits of t, the crossing side returned), which crossings
// count, the column groups of a sparse Jacobian, the difference increments,
// the jump test and the default floor of the step.
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "dense.h"

namespace ivp::dense::test {
namespace {

TEST(Hermite, IsExactOnCubicsAndAtTheEnds) {
  // x = 1 - 2 t + 3 t^2 - t^3 on [0.5, 2], x' = -2 + 6 t - 3 t^2.
  auto x = [](double t) { return 1 - 2 * t + 3 * t * t - t * t * t; };
  auto f = [](double t) { return -2 + 6 * t - 3 * t * t; };
  const double ta = 0.5, tb = 2;
  const double xa = x(ta), fa = f(ta), xb = x(tb), fb = f(tb);
  const Segment s{ta, tb, &xa, &fa, &xb, &fb, 1};
  for (double t : {0.5, 0.7, 1.0, 1.25, 1.9, 2.0}) {
    double value, slope;
    hermite(s, t, &value);
    hermite_derivative(s, t, &slope);
    EXPECT_NEAR(value, x(t), 8 * std::numeric_limits<double>::epsilon()) << t;
    EXPECT_NEAR(slope, f(t), 16 * std::numeric_limits<double>::epsilon()) << t;
  }
  double at_a, at_b;
  hermite(s, ta, &at_a);
  hermite(s, tb, &at_b);
  EXPECT_EQ(at_a, xa) << "exact at the ends";
  EXPECT_EQ(at_b, xb);
}

TEST(Hermite, ConvergesAtFourthOrder) {
  // exp(t) over [0, h]: the error at the middle falls 16 times as h halves.
  std::vector<double> errors;
  for (double h : {0.1, 0.05, 0.025, 0.0125}) {
    const double xa = 1, fa = 1, xb = std::exp(h), fb = std::exp(h);
    double value;
    hermite(Segment{0, h, &xa, &fa, &xb, &fb, 1}, h / 2, &value);
    errors.push_back(std::fabs(value - std::exp(h / 2)));
  }
  for (std::size_t k = 1; k < errors.size(); ++k) EXPECT_NEAR(errors[k - 1] / errors[k], 16, 1) << k;
}

TEST(Events, ACrossingCountsInItsDirectionAndNotFromZero) {
  struct Case {
    double before, after, direction;
    bool crosses;
  };
  const Case cases[] = {
      {-1, 1, 0, true},   {1, -1, 0, true},   {-1, 0, 0, true},     // reaching zero is crossing
      {-1, 1, 1, true},   {-1, 1, -1, false}, {1, -1, -1, true},    {1, -1, 1, false},
      {0, 1, 0, false},   {0, -1, 0, false},  {1, 2, 0, false},     {-1, -2, 0, false},
      {-1, NAN, 0, false}, {NAN, 1, 0, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(crosses(c.before, c.after, c.direction), c.crosses)
        << c.before << " to " << c.after << ", direction " << c.direction;
}

TEST(Events, LocatesAZeroToTheLastBitsFromTheSideWhereItHasCrossed) {
  struct Case {
    const char *what;
    double (*g)(double);
    double ta, tb, root;
  };
  const Case cases[] = {
      {"linear", [](double t) { return t - 0.3; }, 0, 1, 0.3},
      {"steep and flat (Illinois)", [](double t) { return std::pow(t, 9) - 0.5; }, 0, 1.5, std::pow(0.5, 1 / 9.0)},
      {"falling", [](double t) { return std::cos(t); }, 0, 3, M_PI / 2},
      {"backwards in time", [](double t) { return t - 0.3; }, 1, 0, 0.3},
      {"far from zero", [](double t) { return t - 1e6 - 0.25; }, 1e6, 1e6 + 1, 1e6 + 0.25},
  };
  for (const Case &c : cases) {
    int calls = 0;
    auto counted = [&](double t) {
      ++calls;
      return c.g(t);
    };
    const double width = 4 * std::numeric_limits<double>::epsilon() * std::fmax(std::fabs(c.ta), std::fabs(c.tb));
    const double t = locate(c.ta, c.g(c.ta), c.tb, c.g(c.tb), counted, width);
    EXPECT_NEAR(t, c.root, 8 * std::numeric_limits<double>::epsilon() * std::fmax(1, std::fabs(c.root))) << c.what;
    EXPECT_TRUE(c.g(t) == 0 || std::signbit(c.g(t)) != std::signbit(c.g(c.ta))) << c.what << ": not across";
    EXPECT_LE(calls, 60) << c.what;
  }
  // A zero at the end of the bracket is the zero.
  EXPECT_EQ(locate(0, -1, 2, 0, [](double) { return 1.0; }, 1e-15), 2);
}

TEST(Groups, ColumnsThatShareNoRowGoTogether) {
  // A band of w diagonals in w groups; a full pattern in n; a diagonal in one.
  auto band = [](std::size_t n, std::size_t half, std::vector<std::size_t> &starts, std::vector<std::size_t> &rows) {
    starts = {0};
    rows.clear();
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = j >= half ? j - half : 0; i <= std::min(n - 1, j + half); ++i) rows.push_back(i);
      starts.push_back(rows.size());
    }
  };
  struct Case {
    std::size_t n, half, groups;
  };
  for (const Case &c : {Case{100, 1, 3}, Case{100, 2, 5}, Case{7, 6, 7}, Case{10, 0, 1}}) {
    std::vector<std::size_t> starts, rows, group(c.n), used(c.n);
    band(c.n, c.half, starts, rows);
    EXPECT_EQ(column_groups(c.n, starts.data(), rows.data(), group.data(), used.data()), c.groups) << c.n << " " << c.half;
    // No two columns of a group share a row.
    for (std::size_t a = 0; a < c.n; ++a)
      for (std::size_t b = a + 1; b < c.n; ++b) {
        if (group[a] != group[b]) continue;
        for (std::size_t k = starts[a]; k < starts[a + 1]; ++k)
          for (std::size_t l = starts[b]; l < starts[b + 1]; ++l) EXPECT_NE(rows[k], rows[l]) << a << " " << b;
      }
  }
}

TEST(Differences, TheIncrementFollowsTheComponentsOwnSizeAndIsWhatTheStateMoves) {
  const double root_u = 0x1p-26;
  EXPECT_EQ(increment(1e-13, 1e-8), (1e-13 + root_u * 1e-8) - 1e-13) << "below the floor: the floor";
  EXPECT_EQ(increment(2.0, 1e-8), (2.0 + root_u * 2.0) - 2.0) << "above it: the size";
  EXPECT_LT(increment(-3.0, 1e-8), 0) << "away from zero";
  EXPECT_GT(increment(0.0, 0.0), 0) << "never zero";
  // The increment the state moves by, so that the quotient divides by it.
  const double x = 1e6 + 0.1, d = increment(x, 1e-8);
  EXPECT_EQ((x + d) - x, d);
}

TEST(Differences, AJumpShowsAsARowThatTheBackwardPointDoesNotFollow) {
  // f(x) = -floor(x) at x = 2 - 1e-9, increment 3e-8: the forward
  // difference crosses the jump at 2.
  const double x = 2 - 1e-9, d = 3e-8;
  const double f0 = -std::floor(x), forward = (-std::floor(x + d) - f0) / d, back = -std::floor(x - d);
  EXPECT_TRUE(row_jumps(f0, back, forward * d, std::fabs(forward * d)));
  // A smooth, steep row: f = -1e8 x^2 near x = 1, same increment.
  auto g = [](double y) { return -1e8 * y * y; };
  const double jg = (g(1 + d) - g(1)) / d;
  EXPECT_FALSE(row_jumps(g(1), g(1 - d), jg * d, std::fabs(jg * d)));
  // A row that does not depend on x.
  EXPECT_FALSE(row_jumps(5, 5, 0, 0));
}

TEST(Floor, OneRoundingUnitOfTNeverSubnormalNeverLongerThanAUnit) {
  EXPECT_EQ(default_floor(1e15, 1), 0.125) << "one unit at 1e15, the step that moves t";
  EXPECT_EQ(default_floor(1, 1), std::nextafter(1.0, 2.0) - 1);
  EXPECT_GE(default_floor(0, 1), std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon());
  EXPECT_GE(default_floor(0, 1e-300), std::numeric_limits<double>::min()) << "never subnormal";
  EXPECT_EQ(default_floor(-4, 8), default_floor(4, 8)) << "by the size of t";
}

}  // namespace
}  // namespace ivp::dense::test
