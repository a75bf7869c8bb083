// SPDX-License-Identifier: BSD-3-Clause
// Stiff problems of the test set for IVP solvers (Mazzia and Magherini),
// integrated as the commands do over a scan of loose to tight tolerances,
// both error thresholds P, a first step of the whole interval and one a
// millionth of it, and both entries: every run must reach T, and its state
// there must agree with the reference to the accuracy eps promises.
//
// The references are lsode's (ODEPACK's BDF code, independent of this
// engine) at a relative tolerance of 1e-13, from stiff_scan_references.m;
// a run at 1e-12 agrees with them to 6e-11 of the largest component or
// better, and at the test set's own end points (HIRES at 321.8122, Van der
// Pol at 2000 as VDPOL at t = 2, OREGO at 360) they agree with its published
// reference solutions to 8e-12 of the largest component.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "kiv_loop.hpp"
#include "stiff_test_set.h"
#include "support.h"

namespace kiv::test {
namespace {

using Vec = std::vector<double>;

struct Point {
  double t;
  Vec x;
};

struct StiffProblem {
  const char *name;
  Vec x0;
  std::function<void(const double *x, double *y)> f;
  std::function<void(const double *x, double *j)> jacobian;  // column-major
  std::vector<Point> references;
};

StiffProblem robertson() {
  return {"Robertson", {1, 0, 0}, test_set::robertson, test_set::robertson_jacobian, {
      {0.001, {0.99996000156321707, 2.9169034944921954e-05, 1.0829401837924339e-05}},
      {0.01, {0.99960068268829427, 3.6450478878436286e-05, 0.00036286683282836345}},
      {0.1, {0.99607774744245681, 3.5804372350422364e-05, 0.0038864481851929701}},
      {1, {0.96645973733307355, 3.0746265785798095e-05, 0.033509516401140541}},
      {10, {0.84136992384194631, 1.6233909379942285e-05, 0.15861384224867442}},
      {100, {0.61723488239669355, 6.1535912746537402e-06, 0.38275896401203452}},
      {1000, {0.33687453066133455, 2.013702318267061e-06, 0.66312345563634534}},
      {10000, {0.10730042853828324, 4.8001669725956262e-07, 0.89269909144501591}},
      {100000, {0.017865921142279761, 7.2747514685110947e-08, 0.98213400611020063}}
  }};
}

StiffProblem van_der_pol() {
  return {"Van der Pol, mu = 1000", {2, 0}, test_set::van_der_pol, test_set::van_der_pol_jacobian, {
      {1, {1.999333370506303, -0.00066703712317326303}},
      {10, {1.9933149275697688, -0.00067040379387766919}},
      {100, {1.931361320527067, -0.00070741762822985194}},
      {300, {1.7793977690037965, -0.00082141570269780536}},
      {1000, {-1.863646254807074, 0.00075354308654432809}},
      {2000, {1.70616773216748, -0.00089280970102825145}},
      {3000, {-1.5106069367373955, 0.0011783800007445365}}
  }};
}

StiffProblem hires() {
  return {"HIRES", {1, 0, 0, 0, 0, 0, 0, 0.0057}, test_set::hires, test_set::hires_jacobian, {
      {1, {0.25549269297154897, 0.056908789086526669, 0.019458074977095747, 0.45851946967112489, 0.020147739125069317, 0.18228795775951956, 0.0054990812724202386, 0.00020091872757978189}},
      {5, {0.031651675704631725, 0.0064815495310738599, 0.0045834510647453554, 0.089743232735153763, 0.16245145375267903, 0.68504389614435812, 0.0056467003419205554, 5.3299658079459035e-05}},
      {10, {0.0083247354692780311, 0.0016526725080098779, 0.0014103426593134777, 0.017433224297580978, 0.18572046406519752, 0.74941662215521998, 0.0056512533418251023, 4.8746658174903634e-05}},
      {100, {0.004520859364124552, 0.00088390563233748342, 0.00079719428656859729, 0.0078113260613708558, 0.13238525409506469, 0.530167692320474, 0.0056313397578433141, 6.8660242156755365e-05}},
      {321.8122, {0.00073713125733293667, 0.00014424857263169077, 5.8887297409747743e-05, 0.0011756513432837964, 0.0023863561988439548, 0.0062389682527847325, 0.0028499983951935414, 0.002850001604806536}}
  }};
}

StiffProblem orego() {
  return {"OREGO", {1, 2, 3}, test_set::orego, test_set::orego_jacobian, {
      {10, {2.733277427783551, 1.5759281595859931, 2.5105085896204606}},
      {30, {1.0006614671804901, 1512.7789373500818, 10358.543127585084}},
      {60, {1.0008746251996281, 1144.3369723812207, 83.721499668986212}},
      {120, {1.0041180226126563, 243.83260799040096, 1.0088222240517459}},
      {180, {1.0197634725372733, 51.597613229540677, 1.0169857789564078}},
      {240, {1.1008490716670492, 10.915338054772205, 1.0858319698106316}},
      {360, {1.0008148703185185, 1228.1785215563618, 132.05549429415376}}
  }};
}

// The callbacks find the problem through the pass-through reference.
struct Call {
  kiv_int pass = 0;
  const StiffProblem *problem = nullptr;
};
const StiffProblem &of(kiv_int *pass) { return *reinterpret_cast<Call *>(pass)->problem; }
void f_tx(kiv_int *p, const kiv_int *, const double *, const double *x, double *y) { of(p).f(x, y); }
void jacobian_tx(kiv_int *p, const kiv_int *, const double *, const double *x, double *j) { of(p).jacobian(x, j); }
void zero_tx(kiv_int *, const kiv_int *n, const double *, const double *, double *y) { std::fill(y, y + *n, 0.0); }
void f_x(kiv_int *p, const kiv_int *, const double *x, double *y) { of(p).f(x, y); }
void jacobian_x(kiv_int *p, const kiv_int *, const double *x, double *j) { of(p).jacobian(x, j); }

// eps from 1e-2 to 1e-8 in decades, where the entries step with RODASP, and
// 1e-10, where they step with Rodas5P.
const double scan_eps[] = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-10};

// The error at T in units of eps: the largest error against the largest of
// P and the components of the initial and the reference state, the measure
// each step's estimate is held to (with the run's largest state as scale).
// eps bounds each step's error in that measure, not the error at T, which
// the steps' errors make together: on these problems they decay on the slow
// manifolds and the error at T stays within a few eps, except where Van der
// Pol's relaxation jumps turn a small error in their timing into a large
// one in the state (17 eps after two cycles at eps = 1e-3). A run that left
// the solution (a blow-up, a jump taken at the wrong time) is off by 1e3 eps
// or more; 50 eps tells the two apart with room for the last bits in which
// the flavours' LU factorizations differ.
constexpr double error_bound_in_eps = 50;

struct Outcome {
  kiv::End end;
  Vec x;
  double worst_mass = 0, lowest = 0;  // over the accepted steps
};

Outcome run_scan_case(const StiffProblem &problem, bool autonomous, double t_end, double eps, double p, double h) {
  Call call{0, &problem};
  const kiv_int n = static_cast<kiv_int>(problem.x0.size());
  Outcome out{kiv::End::failed, problem.x0};
  GuardedWork work(autonomous ? kiv_work_sstfa(n) : kiv_work_sstfn(n));
  Vec before(problem.x0.size());
  kiv::Run run{.t0 = 0, .h = h, .hmin = 1e-14, .hmax = t_end, .x = out.x.data(), .before = before.data(),
               .n = before.size()};
  out.end = kiv::integrate(run, t_end, [&](const double &floor) {
    kiv_int status = -1;
    if (autonomous)
      SSTFA(&call.pass, f_x, jacobian_x, &n, &floor, &run.hmax, &eps, &p, out.x.data(), &run.t0, &run.h, work.data(),
            &status);
    else
      SSTFN(&call.pass, f_tx, jacobian_tx, zero_tx, &n, &floor, &run.hmax, &eps, &p, out.x.data(), &run.t0, &run.h,
            work.data(), &status);
    if (status == KIV_STATUS_OK) {
      double sum = 0;
      for (double v : out.x) sum += v, out.lowest = std::min(out.lowest, v);
      out.worst_mass = std::max(out.worst_mass, std::fabs(sum - 1));
    }
    return status;
  });
  EXPECT_TRUE(work.fences_intact());
  return out;
}

// Runs the whole scan on one problem; returns the failed cases, described.
// With `conserved`, the problem's components sum to 1 and stay non-negative:
// every accepted step must keep the sum to within eps and no component
// below -eps.
std::vector<std::string> scan(const StiffProblem &problem, bool conserved) {
  std::vector<std::string> failed;
  double worst = 0;
  int runs = 0;
  for (const Point &point : problem.references)
    for (double eps : scan_eps)
      for (double p : {1e-3, 1.0})
        for (double first : {point.t, 1e-6 * point.t}) {
          const Outcome a = run_scan_case(problem, false, point.t, eps, p, first);
          const Outcome b = run_scan_case(problem, true, point.t, eps, p, first);
          runs += 2;
          char what[160];
          std::snprintf(what, sizeof what, "%s to T = %g, eps = %g, P = %g, H = %g:", problem.name, point.t, eps, p,
                        first);
          if (a.end != kiv::End::reached) {
            failed.push_back(std::string(what) + " did not reach T");
            continue;
          }
          // SSTFA takes SSTFN's steps on an autonomous problem.
          if (b.end != kiv::End::reached || !same_bits(a.x, b.x)) failed.push_back(std::string(what) + " SSTFA differs");
          double scale = p, error = 0;
          for (size_t i = 0; i < a.x.size(); ++i) {
            scale = std::max({scale, std::fabs(point.x[i]), std::fabs(problem.x0[i])});
            error = std::max(error, std::fabs(a.x[i] - point.x[i]));
          }
          const double units = error / scale / eps;
          worst = std::max(worst, units);
          if (!(units <= error_bound_in_eps)) failed.push_back(std::string(what) + " error " + std::to_string(units) + " eps");
          if (conserved && !(a.worst_mass <= eps && a.lowest >= -eps))
            failed.push_back(std::string(what) + " mass off by " + std::to_string(a.worst_mass) + ", a component at " +
                             std::to_string(a.lowest));
        }
  std::printf("%s: %d runs, largest error at T %.2g eps\n", problem.name, runs, worst);
  return failed;
}

std::string first_of(const std::vector<std::string> &failed) {
  std::string text;
  for (size_t i = 0; i < failed.size() && i < 8; ++i) text += failed[i] + "\n";
  return text;
}

TEST(RosenbrockScan, RobertsonReachesTKeepingItsMassAndItsSigns) {
  // From [1, 0, 0] the Jacobian has no stiff part; at loose eps a first step
  // that turned y2 negative (below its unstable equilibrium) used to blow up.
  const std::vector<std::string> failed = scan(robertson(), true);
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed, first:\n" << first_of(failed);
}

TEST(RosenbrockScan, VanDerPolReachesT) {
  const std::vector<std::string> failed = scan(van_der_pol(), false);
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed, first:\n" << first_of(failed);
}

TEST(RosenbrockScan, HiresReachesT) {
  const std::vector<std::string> failed = scan(hires(), false);
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed, first:\n" << first_of(failed);
}

TEST(RosenbrockScan, OregoReachesT) {
  const std::vector<std::string> failed = scan(orego(), false);
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed, first:\n" << first_of(failed);
}

}  // namespace
}  // namespace kiv::test
