// SPDX-License-Identifier: BSD-3-Clause
// Stiffness detection of SRKTS5 and SRKDP8 (kiv_stiffness_<pair>): the
// stability boundary against the stability function of each table and of
// each engine's own step, Hairer's estimate exact on linear problems whose
// Jacobian is a multiple of an isometry, near h rho(J) where a stiff system
// holds the steps at the boundary, and well inside on non-stiff problems.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dormand_prince8.h"
#include "kiv_engine.h"
#include "support.h"
#include "tsitouras.h"
#include "verner9.h"

namespace kiv::test {
namespace {

using Entry = void(kiv_int *, kiv_fn_tx *, const kiv_int *, const double *, const double *, const double *,
                   const double *, double *, double *, double *, kiv_int *, double *, kiv_int *);
using Estimate = void(const kiv_int *, const double *, const double *, const double *, double *, double *);

// R(z) of an explicit table by its stage recursion on x' = z x, x(0) = 1:
// Y_i = 1 + z sum_j a_ij Y_j, R = 1 + z sum_i b_i Y_i (independent of the
// engine's polynomial form); with the stage value Y_s and, for real z, the
// same recursion on |a|, |b|, |z|, the bound on the round-off (in units of
// eps, times the depth).
struct Stability {
  std::complex<double> r, stage;
  double size;  // sum of the magnitudes the recursion adds
};
template <int S, class Coupling>
Stability stage_recursion(Coupling a, const double (&b)[S], std::complex<double> z, int stage) {
  std::complex<double> y[S];
  double m[S];
  Stability out{1.0, 0.0, 1.0};
  for (int i = 0; i < S; ++i) {
    std::complex<double> s = 1;
    double ms = 1;
    for (int j = 0; j < i; ++j) {
      s += z * a(i, j) * y[j];
      ms += std::abs(z) * std::fabs(a(i, j)) * m[j];
    }
    y[i] = s;
    m[i] = ms;
    out.r += z * b[i] * y[i];
    out.size += std::abs(z) * std::fabs(b[i]) * m[i];
  }
  out.stage = y[stage];
  return out;
}
struct Pair {
  const char *name;
  Entry *entry;
  int64_t (*work)(int64_t);
  Estimate *stiffness;
  Stability (*table)(std::complex<double> z);
  // Where the boundary lies (Hairer's codes stop trusting the estimate at
  // 3.25 for Dormand-Prince 5 and 6.1 for 8(5,3)).
  double boundary_low, boundary_high;
};

// The stage with c = 1 before the new state: 6 of 7, 12 of 13.
Stability ts5_table(std::complex<double> z) {
  return stage_recursion<tsitouras::stages>([](int i, int j) { return tsitouras::a[i][j]; }, tsitouras::b, z, 5);
}
Stability dp8_table(std::complex<double> z) {
  return stage_recursion<dormand_prince8::stages>([](int i, int j) { return dormand_prince8::a[i][j]; },
                                                  dormand_prince8::b, z, 11);
}
Stability vn9_table(std::complex<double> z) {
  return stage_recursion<verner9::stages>([](int i, int j) { return verner9::a[i][j]; }, verner9::b, z, 15);
}

const Pair pairs[] = {
    {"SRKTS5", SRKTS5, kiv_work_srkts5, kiv_stiffness_srkts5, ts5_table, 3.0, 4.0},
    {"SRKDP8", SRKDP8, kiv_work_srkdp8, kiv_stiffness_srkdp8, dp8_table, 5.5, 7.0},
    {"SRKVN9", SRKVN9, kiv_work_srkvn9, kiv_stiffness_srkvn9, vn9_table, 4.0, 5.0},
};

void PrintTo(const Pair &p, std::ostream *os) { *os << p.name; }

class PairStiffness : public ::testing::TestWithParam<Pair> {};

INSTANTIATE_TEST_SUITE_P(Pairs, PairStiffness, ::testing::ValuesIn(pairs), row_name<::testing::TestParamInfo<Pair>>);

constexpr double eps = std::numeric_limits<double>::epsilon();

// A run of a pair over a problem, the estimate and step after each call.
struct Trace {
  std::vector<double> h, h_lambda;
  double boundary = 0;
};

// The estimate in the tolerances' units unless `unscaled`.
Trace run(const Pair &p, Problem problem, std::vector<double> x, double t_end, double rtol, double h0,
          double atol_value = 0, bool unscaled = false, std::vector<std::vector<double>> *states = nullptr) {
  const kiv_int n = static_cast<kiv_int>(x.size());
  problem.n_passed = &n;
  const double hmax = inf;
  std::vector<double> atol(x.size(), atol_value > 0 ? atol_value : rtol), work(static_cast<std::size_t>(p.work(n)));
  Call call{0, &problem};
  double t = 0, h = h0;
  const double hmin = 0;
  kiv_int fsal = 0, status = 0;
  Trace r;
  while (t < t_end) {
    h = std::min(h, t_end - t);
    p.entry(&call.pass, rhs, &n, &hmin, &hmax, &rtol, atol.data(), x.data(), &t, &h, &fsal, work.data(),
            &status);
    EXPECT_EQ(status, KIV_STATUS_OK);
    if (status != KIV_STATUS_OK) break;
    double hl = -1;
    p.stiffness(&n, &rtol, unscaled ? nullptr : atol.data(), work.data(), &hl, &r.boundary);
    if (states) states->push_back(x);
    r.h.push_back(work.back());
    r.h_lambda.push_back(hl);
  }
  return r;
}

// One step of exactly h (tolerances that accept anything) on x' = J x.
std::vector<double> work_after_one_step(const Pair &p, Problem problem, std::vector<double> x, double h) {
  const kiv_int n = static_cast<kiv_int>(x.size());
  problem.n_passed = &n;
  std::vector<double> atol(x.size(), 1e300), work(static_cast<std::size_t>(p.work(n)));
  Call call{0, &problem};
  const double hmin = 0, hmax = h, rtol = 1e300;
  double t = 0, step = h;
  kiv_int fsal = 0, status = 0;
  p.entry(&call.pass, rhs, &n, &hmin, &hmax, &rtol, atol.data(), x.data(), &t, &step, &fsal, work.data(),
          &status);
  EXPECT_EQ(status, KIV_STATUS_OK);
  EXPECT_EQ(t, h);
  return work;
}

Problem scalar(double lambda) {
  Problem p;
  p.f = [lambda](double, const double *x, double *f) { f[0] = lambda * x[0]; };
  return p;
}

// The boundary is where |R(-s)| first reaches 1, R the table's stability
// function: |R| = 1 there to round-off (the recursion's bound, and the
// slope of |R| times the boundary's last bit), below 1 on a fine sample of
// (0, boundary), above 1 just beyond; and the engine's own step on x' = -x
// gives R to round-off.
TEST_P(PairStiffness, BoundaryIsTheStabilityFunctionsRoot) {
  const Pair &p = GetParam();
  double boundary = 0;
  const kiv_int n = 1;
  p.stiffness(&n, nullptr, nullptr, nullptr, nullptr, &boundary);
  EXPECT_GT(boundary, p.boundary_low);
  EXPECT_LT(boundary, p.boundary_high);
  auto magnitude = [&](double s) { return std::abs(p.table(-s).r); };
  const double slope = (magnitude(boundary * (1 + 1e-6)) - magnitude(boundary)) / (boundary * 1e-6);
  const double roundoff = 32 * eps * (p.table(-boundary).size + std::fabs(slope) * boundary);
  EXPECT_NEAR(magnitude(boundary), 1.0, roundoff);
  for (int k = 1; k < 1000; ++k) EXPECT_LT(magnitude(boundary * k / 1000.0), 1.0) << k;
  EXPECT_GT(magnitude(boundary * (1 + 1e-9)), 1.0);
  for (double s : {0.5, 1.0, boundary / 2, boundary}) {
    std::vector<double> work = work_after_one_step(p, scalar(-1.0), {1.0}, s);
    // The new state's slot ends the step (kiv_engine.h: SRKTS5's slot 8, SRKDP8's 17, SRKVN9's 22).
    const std::string name = p.name;
    const double x1 = work[name == "SRKTS5" ? 7 : name == "SRKDP8" ? 16 : 21];
    EXPECT_NEAR(x1, p.table(-s).r.real(), 32 * eps * p.table(-s).size) << s;
  }
}

// x' = lambda x: K2 - K1 = lambda (Y2 - Y1), so the estimate is |h lambda|
// up to the round-off of the two arguments, eps |Y| / |Y2 - Y1| relative
// (Y2 - Y1 = R(z) - Y_s(z) of the stage recursion; x0 = 1). The same holds
// for x' = mu Q x, Q a rotation: J is |mu| times an isometry, both
// eigenvalues have magnitude |mu|, and the estimate sees the oscillator
// exactly.
TEST_P(PairStiffness, ExactOnScaledIsometries) {
  const Pair &p = GetParam();
  for (double lambda : {-1.0, -37.0, -1e4, -3e7}) {
    for (double z : {0.5, 1.0, 2.0, 3.0}) {
      const double h = z / -lambda;
      std::vector<double> work = work_after_one_step(p, scalar(lambda), {1.0}, h);
      double hl = -1;
      const kiv_int n = 1;
      p.stiffness(&n, nullptr, nullptr, work.data(), &hl, nullptr);
      const Stability st = p.table(-z);
      EXPECT_NEAR(hl, z, 64 * eps * st.size / std::abs(st.r - st.stage) * z) << lambda << " " << z;
    }
  }
  const double c = 0.6, s = 0.8;  // Q = [c -s; s c], eigenvalues c +- i s
  for (double mu : {1.0, 250.0}) {
    Problem rot;
    rot.f = [mu, c, s](double, const double *x, double *f) {
      f[0] = mu * (c * x[0] - s * x[1]);
      f[1] = mu * (s * x[0] + c * x[1]);
    };
    const double h = 0.7 / mu;
    std::vector<double> work = work_after_one_step(p, rot, {1.0, 0.5}, h);
    double hl = -1;
    const kiv_int n = 2;
    p.stiffness(&n, nullptr, nullptr, work.data(), &hl, nullptr);
    const Stability st = p.table(0.7 * std::complex<double>(c, s));
    EXPECT_NEAR(hl, 0.7, 64 * eps * st.size / std::abs(st.r - st.stage) * 0.7) << mu;
  }
}

// A call that did not move T0 (zero work) has no estimate; the boundary is
// still given.
TEST_P(PairStiffness, NoStepNoEstimate) {
  const Pair &p = GetParam();
  const kiv_int n = 3;
  std::vector<double> work(static_cast<std::size_t>(p.work(n)), 0.0);
  double hl = -1, boundary = 0;
  const double rtol = 1e-6, atol[3] = {1, 1, 1};
  p.stiffness(&n, &rtol, atol, work.data(), &hl, &boundary);
  EXPECT_EQ(hl, 0.0);
  EXPECT_GT(boundary, 0.0);
}

// x' = J x, J = Q diag(-1, -rho) Q' with Q a rotation (the two components
// coupled): once the fast transient has gone the controller holds the steps
// where h rho sits at the boundary, and the estimate follows h rho there
// (median of the last half of the run within 10%; the steps themselves
// within 25% of the boundary, as the controller hovers about it).
TEST_P(PairStiffness, FollowsTheStiffEigenvalueAtTheBoundary) {
  const Pair &p = GetParam();
  const double rho = 1e4;
  Problem stiff;
  stiff.f = [rho](double, const double *x, double *f) {
    const double c = 0.8, s = 0.6;  // Q = [c -s; s c]
    const double u = c * x[0] + s * x[1], v = -s * x[0] + c * x[1];
    const double du = -u, dv = -rho * v;
    f[0] = c * du - s * dv;
    f[1] = s * du + c * dv;
  };
  Trace r = run(p, stiff, {1.0, 2.0}, 2.0, 1e-6, 1e-6);
  ASSERT_GT(r.h.size(), 100u);
  std::vector<double> ratio, at_boundary;
  for (std::size_t i = r.h.size() / 2; i + 1 < r.h.size(); ++i) {
    ratio.push_back(r.h_lambda[i] / (r.h[i] * rho));
    at_boundary.push_back(r.h[i] * rho / r.boundary);
  }
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  EXPECT_NEAR(median(ratio), 1.0, 0.1);
  EXPECT_NEAR(median(at_boundary), 1.0, 0.25);
}

// Robertson's kinetics at RelTol 1e-9, AbsTol 1e-13 over [0 40]: stiff
// after its transient, its fast component x2 of size 1e-5 beside x1 and x3
// of size 1. In the tolerances' units the estimate follows h rho(J) (the
// run's median within 10%; measured 0.9999 and 1); unscaled, the slow
// components' differences hide the fast one and SRKTS5's falls well below
// (measured 0.40; SRKDP8's stays at 1).
TEST_P(PairStiffness, ScaledEstimateSeesASmallFastComponent) {
  const Pair &p = GetParam();
  Problem robertson;
  robertson.f = [](double, const double *x, double *f) {
    f[0] = -0.04 * x[0] + 1e4 * x[1] * x[2];
    f[1] = 0.04 * x[0] - 1e4 * x[1] * x[2] - 3e7 * x[1] * x[1];
    f[2] = 3e7 * x[1] * x[1];
  };
  // J has the eigenvalue 0 and the roots of l^2 - tr l + m (m its principal 2-by-2 minors' sum).
  auto rho = [](const std::vector<double> &x) {
    const double tr = -0.04 - 1e4 * x[2] - 6e7 * x[1], m = 2.4e6 * x[1] + 6e11 * x[1] * x[1];
    const std::complex<double> d = std::sqrt(std::complex<double>(tr * tr - 4 * m));
    return std::max(std::abs((tr + d) / 2.0), std::abs((tr - d) / 2.0));
  };
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  double medians[2];
  for (int unscaled = 0; unscaled < 2; ++unscaled) {
    std::vector<std::vector<double>> states;
    Trace r = run(p, robertson, {1, 0, 0}, 40, 1e-9, 1e-8, 1e-13, unscaled == 1, &states);
    ASSERT_GT(r.h.size(), 1000u);
    std::vector<double> ratio;
    for (std::size_t i = 0; i + 1 < r.h.size(); ++i) ratio.push_back(r.h_lambda[i] / (r.h[i] * rho(states[i])));
    medians[unscaled] = median(ratio);
  }
  EXPECT_NEAR(medians[0], 1.0, 0.1);
  if (std::string(p.name) == "SRKTS5") {
    EXPECT_LT(medians[1], 0.7);
  }
}

// Non-stiff problems (accuracy, not stability, limits the steps): the
// median estimate stays below a quarter of the boundary, and no two steps in
// a row come above 0.9 of it (measured: medians 0.01 to 0.23 of it; at RelTol
// 1e-3 SRKTS5 has two single steps above on Van der Pol mu = 1, 1.25 at most,
// which is why a switch waits for a run of such steps).
TEST_P(PairStiffness, StaysInsideOnNonStiffProblems) {
  const Pair &p = GetParam();
  Problem kepler;  // eccentricity 0.5, one period and a half
  kepler.f = [](double, const double *x, double *f) {
    const double r3 = std::pow(x[0] * x[0] + x[1] * x[1], 1.5);
    f[0] = x[2];
    f[1] = x[3];
    f[2] = -x[0] / r3;
    f[3] = -x[1] / r3;
  };
  Problem vdp;  // Van der Pol, mu = 1
  vdp.f = [](double, const double *x, double *f) {
    f[0] = x[1];
    f[1] = (1 - x[0] * x[0]) * x[1] - x[0];
  };
  struct Case {
    Problem *problem;
    std::vector<double> x0;
    double t_end;
  } cases[] = {{&kepler, {0.5, 0, 0, std::sqrt(3.0)}, 3 * std::numbers::pi}, {&vdp, {2, 0}, 20}};
  for (double rtol : {1e-3, 1e-6, 1e-9}) {
    for (const Case &c : cases) {
      Trace r = run(p, *c.problem, c.x0, c.t_end, rtol, 1e-4);
      ASSERT_FALSE(r.h.empty());
      std::vector<double> sorted = r.h_lambda;
      std::sort(sorted.begin(), sorted.end());
      int run_above = 0, longest = 0;
      for (double x : r.h_lambda) {
        run_above = x > 0.9 * r.boundary ? run_above + 1 : 0;
        longest = std::max(longest, run_above);
      }
      EXPECT_LT(sorted[sorted.size() / 2], 0.25 * r.boundary) << rtol;
      EXPECT_LE(longest, 1) << rtol;
    }
  }
}

}  // namespace
}  // namespace kiv::test
