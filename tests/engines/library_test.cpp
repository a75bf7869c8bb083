// SPDX-License-Identifier: BSD-3-Clause
// What the engine libraries offer C callers beside the entries: the
// integration loops kiv_run_<entry> (the commands' rules, a stop asked for
// by a callback, the refused inputs), their use from many threads at once,
// and the version of the interface.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "kiv_loop.hpp"

#ifndef IVP_PROJECT_VERSION
#error "IVP_PROJECT_VERSION is the project's version"
#endif

namespace {

// A problem reached through the pass-through integer, which comes first.
struct Problem {
  kiv_int pass = 0;
  int n = 0;
  double stop_after = INFINITY;  // a callback at a t beyond this stops the run
  long evaluations = 0;
};

Problem &problem_of(kiv_int *pass) { return *reinterpret_cast<Problem *>(pass); }

void note(kiv_int *pass, double t) {
  Problem &p = problem_of(pass);
  ++p.evaluations;
  if (t > p.stop_after) p.pass = 1;
}

// Allen-Cahn on n points: u' = B u + u - u^3, B the second difference.
double diffusion(int n) { return 0.05 * (n + 1) * (n + 1); }

void reaction(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  note(pass, *t);
  for (kiv_int i = 0; i < *n; ++i) out[i] = x[i] - x[i] * x[i] * x[i];
}

void rhs(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  reaction(pass, n, t, x, out);
  const double d = diffusion(static_cast<int>(*n));
  for (kiv_int i = 0; i < *n; ++i) {
    out[i] -= 2 * d * x[i];
    if (i > 0) out[i] += d * x[i - 1];
    if (i + 1 < *n) out[i] += d * x[i + 1];
  }
}

void jacobian(kiv_int *, const kiv_int *n, const double *, const double *x, double *out) {
  const double d = diffusion(static_cast<int>(*n));
  std::fill(out, out + *n * *n, 0.0);
  for (kiv_int i = 0; i < *n; ++i) {
    out[i + i * *n] = -2 * d + 1 - 3 * x[i] * x[i];
    if (i > 0) out[i + (i - 1) * *n] = d;
    if (i + 1 < *n) out[i + (i + 1) * *n] = d;
  }
}

void time_derivative(kiv_int *, const kiv_int *n, const double *, const double *, double *out) {
  std::fill(out, out + *n, 0.0);
}

std::vector<double> b_matrix(int n) {
  std::vector<double> b(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) {
    b[i + i * n] = -2 * diffusion(n);
    if (i > 0) b[i + (i - 1) * n] = diffusion(n);
    if (i + 1 < n) b[i + (i + 1) * n] = diffusion(n);
  }
  return b;
}

enum class Entry { srke, sxpou, sstfn };

// One run of the entry's loop from t0 to t, from a fixed start.
struct Result {
  kiv_int end;
  double t0, h;
  std::vector<double> x;
  long evaluations;
  bool operator==(const Result &o) const {
    return end == o.end && std::memcmp(&t0, &o.t0, sizeof t0) == 0 && std::memcmp(&h, &o.h, sizeof h) == 0 &&
           x.size() == o.x.size() && std::memcmp(x.data(), o.x.data(), x.size() * sizeof(double)) == 0 &&
           evaluations == o.evaluations;
  }
};

struct Trial {
  Entry entry;
  int n = 8;
  double t0 = 0, t = 1, h = 1, hmin = 1e-12, hmax = 1, eps = 1e-8, p = 1;
  double stop_after = INFINITY;
  std::vector<double> x = {};

  Result operator()() {
    Problem problem{.n = n, .stop_after = stop_after};
    if (x.empty())
      for (int i = 0; i < n; ++i) x.push_back(std::sin((i + 1) / 3.0) + 0.1);
    const kiv_int size = static_cast<kiv_int>(n);
    const std::int64_t length = entry == Entry::srke    ? kiv_work_srke(n)
                                : entry == Entry::sxpou ? kiv_work_sxpou(n)
                                                        : kiv_work_sstfn(n);
    std::vector<double> work(static_cast<std::size_t>(length < 0 ? 1 : length + n), 0.0);
    const std::vector<double> b = b_matrix(n);
    kiv_int end = -1;
    switch (entry) {
      case Entry::srke:
        end = kiv_run_srke(&problem.pass, rhs, &size, &hmin, &hmax, &eps, &p, x.data(), &t0, &t, &h, work.data());
        break;
      case Entry::sxpou:
        end = kiv_run_sxpou(&problem.pass, b.data(), reaction, &size, &hmin, &hmax, &eps, &p, x.data(), &t0, &t, &h,
                            work.data());
        break;
      case Entry::sstfn:
        end = kiv_run_sstfn(&problem.pass, rhs, jacobian, time_derivative, &size, &hmin, &hmax, &eps, &p, x.data(),
                            &t0, &t, &h, work.data());
        break;
    }
    return {end, t0, h, x, problem.evaluations};
  }
};

constexpr Entry entries[] = {Entry::srke, Entry::sxpou, Entry::sstfn};

// The C loop is the commands' loop: the same steps as kiv::integrate over
// the bare entry, to the bit.
TEST(Library, RunsAsTheCommandsLoopDoes) {
  for (int n : {1, 8, 40}) {
    Result looped = Trial{.entry = Entry::srke, .n = n}();
    ASSERT_EQ(looped.end, KIV_RUN_REACHED);
    EXPECT_EQ(looped.t0, 1.0);

    Problem problem{.n = n};
    std::vector<double> x;
    for (int i = 0; i < n; ++i) x.push_back(std::sin((i + 1) / 3.0) + 0.1);
    std::vector<double> work(static_cast<std::size_t>(kiv_work_srke(n)), 0.0), before(x.size());
    const kiv_int size = n;
    const double eps = 1e-8, p = 1;
    kiv::Run run{.t0 = 0, .h = 1, .hmin = 1e-12, .hmax = 1, .x = x.data(), .before = before.data(),
                 .n = x.size()};
    const kiv::End end = kiv::integrate(run, 1.0, [&](const double &floor) {
      kiv_int status;
      SRKE(&problem.pass, rhs, &size, &floor, &run.hmax, &eps, &p, x.data(), &run.t0, &run.h, work.data(), &status);
      return status;
    });
    EXPECT_EQ(end, kiv::End::reached);
    EXPECT_TRUE((looped == Result{KIV_RUN_REACHED, run.t0, run.h, x, problem.evaluations})) << "N = " << n;
  }
}

// Each way a run ends, with the code kiv_engine.h gives it.
TEST(Library, EndsOfARun) {
  struct Case {
    const char *what;
    Trial run;
    kiv_int end;
  };
  const Case cases[] = {
      {"reached, backwards", {.entry = Entry::srke, .t0 = 0.05, .t = 0}, KIV_RUN_REACHED},
      {"T = T0 with H = 0", {.entry = Entry::srke, .t0 = 1, .t = 1, .h = 0}, KIV_RUN_REACHED},
      {"no step of |Hmin| passes", {.entry = Entry::srke, .hmin = 0.25, .eps = 1e-14}, KIV_RUN_FAILED},
      {"Hmax = 0", {.entry = Entry::srke, .hmax = 0}, KIV_RUN_T0_UNCHANGED_AT_HMAX},
      {"steps below the rounding of T0",
       {.entry = Entry::srke, .t0 = 1e16, .t = 1e16 + 100, .h = 100, .hmin = 0, .hmax = 100},
       KIV_RUN_T0_UNCHANGED},
      {"the exponential engine, failed", {.entry = Entry::sxpou, .hmin = 0.5, .eps = 1e-14}, KIV_RUN_FAILED},
      {"the stiff engine, failed", {.entry = Entry::sstfn, .hmin = 0.5, .eps = 1e-14}, KIV_RUN_FAILED},
  };
  for (const Case &c : cases) {
    Trial run = c.run;
    EXPECT_EQ(run().end, c.end) << c.what;
  }
}

// What the commands refuse, the loop refuses before any call: T0, X and H
// stay as they were.
TEST(Library, RefusedInputs) {
  const double nan = NAN;
  struct Case {
    const char *what;
    Trial run;
  };
  const Case cases[] = {
      {"N = 0", {.entry = Entry::srke, .n = 0, .x = {1.0}}},
      {"T0 infinite", {.entry = Entry::srke, .t0 = -INFINITY}},
      {"T not a number", {.entry = Entry::sxpou, .t = nan}},
      {"H = 0 with T != T0", {.entry = Entry::sstfn, .h = 0}},
      {"H NaN", {.entry = Entry::srke, .h = nan}},
      {"Hmin NaN", {.entry = Entry::srke, .hmin = nan}},
      {"Hmax NaN", {.entry = Entry::srke, .hmax = nan}},
      {"eps NaN", {.entry = Entry::sxpou, .eps = nan}},
      {"P NaN", {.entry = Entry::sstfn, .p = nan}},
  };
  for (const Case &c : cases) {
    Trial run = c.run;
    const std::vector<double> x_before = run.x;
    const Result r = run();
    EXPECT_EQ(r.end, KIV_RUN_REFUSED) << c.what;
    EXPECT_EQ(r.evaluations, 0) << c.what;
    if (!x_before.empty()) {
      EXPECT_EQ(r.x, x_before) << c.what;
    }
  }
}

// A callback stops the run through the pass-through integer: the run ends
// before the next step with the state, T0 and H of the last step taken, and
// a run that carries on from there ends exactly where the whole run does.
TEST(Library, ACallbackStopsTheRunAndItCarriesOnWhereItStopped) {
  for (Entry entry : entries) {
    const Result whole = Trial{.entry = entry}();
    ASSERT_EQ(whole.end, KIV_RUN_REACHED);

    const Result stopped = Trial{.entry = entry, .stop_after = 0.3}();
    ASSERT_EQ(stopped.end, KIV_RUN_STOPPED);
    EXPECT_GT(stopped.t0, 0.0);
    EXPECT_LT(stopped.t0, 1.0);
    EXPECT_LT(stopped.evaluations, whole.evaluations);

    Result rest = Trial{.entry = entry, .t0 = stopped.t0, .h = stopped.h, .x = stopped.x}();
    rest.evaluations += stopped.evaluations;
    EXPECT_TRUE(rest == whole) << "carried on to " << rest.t0 << " with h = " << rest.h;
  }
}

TEST(Library, ARunWhosePassThroughIsSetMakesNoStep) {
  Problem problem;
  problem.pass = 1;
  const kiv_int n = 1;
  const double hmin = 0, hmax = 1, eps = 1e-8, p = 1, t = 1;
  double x = 1, t0 = 0, h = 0.5;
  double work[8] = {};
  EXPECT_EQ(kiv_run_srke(&problem.pass, rhs, &n, &hmin, &hmax, &eps, &p, &x, &t0, &t, &h, work), KIV_RUN_STOPPED);
  EXPECT_EQ(problem.evaluations, 0);
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(h, 0.5);
}

// Eight threads run every loop at once, each on its own arrays, four times
// over: the same bits as one run alone (the 40-by-40 products and LU
// factorisations go through the private BLAS's scratch).
TEST(Library, ThreadsGiveTheBitsOfARunAlone) {
  for (Entry entry : entries) {
    const Trial one{.entry = entry, .n = 40};
    const Result alone = Trial(one)();
    ASSERT_EQ(alone.end, KIV_RUN_REACHED);
    std::vector<Result> results(8);
    std::vector<std::thread> threads;
    for (Result &r : results)
      threads.emplace_back([&r, one, alone] {
        for (int k = 0; k < 4 && (k == 0 || r == alone); ++k) r = Trial(one)();
      });
    for (std::thread &t : threads) t.join();
    for (const Result &r : results) EXPECT_TRUE(r == alone) << "entry " << static_cast<int>(entry);
  }
}

TEST(Library, VersionIsTheProjects) {
  EXPECT_STREQ(KIV_VERSION, IVP_PROJECT_VERSION);
  char joined[32];
  std::snprintf(joined, sizeof joined, "%d.%d.%d", KIV_VERSION_MAJOR, KIV_VERSION_MINOR, KIV_VERSION_PATCH);
  EXPECT_STREQ(joined, KIV_VERSION);
}

}  // namespace
