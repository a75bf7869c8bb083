// SPDX-License-Identifier: BSD-3-Clause
// kiv_stf with banded and sparse Jacobians: the same runs as the dense
// entries on the same problems, the reuse of KLU's analysis and pivots, a
// singular iteration matrix refused as the dense path refuses it, a run at
// N = 10^5 in memory of order N, a pattern that misses a nonzero, and the
// entries' refusals.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "sparse_lu.h"
#include "support.h"

namespace kiv::test {
namespace {

using Vec = std::vector<double>;
using Index = std::vector<kiv_int>;

// A problem as every storage needs it: f (and f_t), and J as the values of
// a compressed-column pattern, from which the dense and banded forms are
// scattered.
struct Structured {
  std::string name;
  kiv_int n = 0, ml = 0, mu = 0;
  Index colptr, rowind;
  std::function<void(double t, const double *x, double *f)> f;
  std::function<void(double t, const double *x, double *values)> jacobian;  // in the pattern's order
  std::function<void(double t, const double *x, double *ft)> ft;            // null: autonomous
  Vec x0;
  double t_end = 1;
};

// The pattern of a band ml below, mu above the diagonal.
void band_pattern(Structured &p) {
  p.colptr.assign(1, 0);
  for (kiv_int c = 0; c < p.n; ++c) {
    for (kiv_int r = std::max<kiv_int>(0, c - p.mu); r <= std::min<kiv_int>(p.n - 1, c + p.ml); ++r)
      p.rowind.push_back(r);
    p.colptr.push_back(static_cast<kiv_int>(p.rowind.size()));
  }
}

// The 1-D Brusselator of Hairer and Wanner (Solving ODEs II, IV.1, (1.6')),
// u and v interleaved on m points (N = 2m), alpha = 1/50, u = 1, v = 3 at
// both ends; J is banded with ml = mu = 2.
Structured brusselator(kiv_int m, double t_end) {
  Structured p;
  p.name = "brusselator" + std::to_string(2 * m);
  p.n = 2 * m;
  p.ml = p.mu = 2;
  band_pattern(p);
  const double c = (1.0 / 50) * (m + 1.0) * (m + 1.0);
  p.f = [m, c](double, const double *x, double *out) {
    for (kiv_int i = 0; i < m; ++i) {
      const double u = x[2 * i], v = x[2 * i + 1];
      const double ul = i > 0 ? x[2 * i - 2] : 1.0, ur = i < m - 1 ? x[2 * i + 2] : 1.0;
      const double vl = i > 0 ? x[2 * i - 1] : 3.0, vr = i < m - 1 ? x[2 * i + 3] : 3.0;
      out[2 * i] = 1 + u * u * v - 4 * u + c * (ul - 2 * u + ur);
      out[2 * i + 1] = 3 * u - u * u * v + c * (vl - 2 * v + vr);
    }
  };
  // Column by column: d/du_i and d/dv_i of the rows 2i-2 .. 2i+2 in the band.
  p.jacobian = [m, c, n = p.n, colptr = p.colptr, rowind = p.rowind](double, const double *x, double *values) {
    for (kiv_int col = 0; col < n; ++col) {
      const kiv_int i = col / 2;
      const bool is_u = col % 2 == 0;
      const double u = x[2 * i], v = x[2 * i + 1];
      for (kiv_int q = colptr[col]; q < colptr[col + 1]; ++q) {
        const kiv_int row = rowind[q];
        double value = 0;
        if (row / 2 == i) {
          const bool row_u = row % 2 == 0;
          if (is_u) value = row_u ? 2 * u * v - 4 - 2 * c : 3 - 2 * u * v;
          else value = row_u ? u * u : -u * u - 2 * c;
        } else if ((row / 2 == i - 1 || row / 2 == i + 1) && (row % 2 == 0) == is_u) {
          value = c;
        }
        values[q] = value;
      }
    }
  };
  for (kiv_int i = 0; i < m; ++i) {
    p.x0.push_back(1 + std::sin(2 * std::numbers::pi * (i + 1.0) / (m + 1.0)));
    p.x0.push_back(3);
  }
  p.t_end = t_end;
  return p;
}

// x' = A x + b(t) with a band of one diagonal below and two above that are
// not alike, so that a confusion of ML with MU, or of a band's rows, shows;
// b(t) = sin(5t) e, so f_t = 5 cos(5t) e.
Structured lopsided_band(kiv_int n) {
  Structured p;
  p.name = "lopsided" + std::to_string(n);
  p.n = n;
  p.ml = 1;
  p.mu = 2;
  band_pattern(p);
  auto a = [](kiv_int r, kiv_int c) {
    if (r == c) return -200.0 - r;
    if (r == c + 1) return 30.0;
    if (c == r + 1) return -7.0;
    return 2.0;  // c == r + 2
  };
  p.f = [n, a](double t, const double *x, double *out) {
    for (kiv_int r = 0; r < n; ++r) {
      double s = std::sin(5 * t);
      for (kiv_int c = std::max<kiv_int>(0, r - 1); c <= std::min<kiv_int>(n - 1, r + 2); ++c) s += a(r, c) * x[c];
      out[r] = s;
    }
  };
  p.jacobian = [a, n, colptr = p.colptr, rowind = p.rowind](double, const double *, double *values) {
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int q = colptr[c]; q < colptr[c + 1]; ++q) values[q] = a(rowind[q], c);
  };
  p.ft = [n](double t, const double *, double *out) {
    for (kiv_int r = 0; r < n; ++r) out[r] = 5 * std::cos(5 * t);
  };
  for (kiv_int r = 0; r < n; ++r) p.x0.push_back(std::cos(r + 1.0));
  p.t_end = 2;
  return p;
}

enum class Storage { dense, band, sparse };
const char *name_of(Storage s) { return s == Storage::dense ? "dense" : s == Storage::band ? "band" : "sparse"; }

// The callbacks' view of a run: the problem, the storage FJ writes, and
// counts.
struct Caller : kiv::test::CountedCallbacks<Caller> {
  kiv_int pass = 0;
  const Structured *p = nullptr;
  Storage storage = Storage::dense;
  Vec values;
  std::int64_t f_calls = 0, fj_calls = 0;

  static void FJ(kiv_int *pass, const kiv_int *, const double *t, const double *x, double *out) {
    Caller &call = of(pass);
    ++call.fj_calls;
    const Structured &p = *call.p;
    if (call.storage == Storage::sparse) {
      p.jacobian(*t, x, out);  // the engine zeroed it first: check that it did
      return;
    }
    call.values.resize(p.rowind.size());
    p.jacobian(*t, x, call.values.data());
    const std::ptrdiff_t ld = call.storage == Storage::dense ? p.n : p.ml + p.mu + 1;
    if (call.storage == Storage::dense) std::fill(out, out + ld * p.n, 0.0);
    for (kiv_int c = 0; c < p.n; ++c)
      for (kiv_int q = p.colptr[c]; q < p.colptr[c + 1]; ++q) {
        const kiv_int r = p.rowind[q];
        const std::ptrdiff_t at = call.storage == Storage::dense ? r + c * ld : p.mu + r - c + c * ld;
        out[at] = call.values[q];
      }
  }
  static void FJ_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
    const double t = 0;
    FJ(pass, n, &t, x, out);
  }
};

struct Outcome {
  kiv_int end = -1;
  double t0 = 0, h = 0;
  Vec x;
  std::int64_t f_calls = 0, fj_calls = 0;
  std::int64_t counts[3] = {0, 0, 0};  // the sparse handle's
  std::int64_t work = 0;
  bool fences = true;
};

// One run of kiv_run_sstf{n,a}[_band|_sparse] from 0 to the problem's end;
// the autonomous form where the problem has no f_t.
Outcome run_on(const Structured &p, Storage storage, double eps, double h0 = 1e-4) {
  Caller call;
  call.p = &p;
  call.storage = storage;
  const bool timed = static_cast<bool>(p.ft);
  const kiv_int n = p.n, ml = p.ml, mu = p.mu;
  const std::int64_t nnz = static_cast<std::int64_t>(p.rowind.size());
  kiv_sparse *lu = storage == Storage::sparse ? kiv_sparse_create(n, p.colptr.data(), p.rowind.data()) : nullptr;
  Outcome r;
  r.work = storage == Storage::dense    ? (timed ? kiv_work_sstfn(n) : kiv_work_sstfa(n))
           : storage == Storage::band ? (timed ? kiv_work_sstfn_band(n, ml, mu) : kiv_work_sstfa_band(n, ml, mu))
                                      : (timed ? kiv_work_sstfn_sparse(n, nnz) : kiv_work_sstfa_sparse(n, nnz));
  GuardedWork work(r.work + n, std::nan(""));
  r.x = p.x0;
  const double hmin = 0, hmax = 1e300, pp = 1, t = p.t_end;
  r.h = h0;
  double *x = r.x.data(), *w = work.data();
  kiv_int *pass = &call.pass;
  switch (storage) {
    case Storage::dense:
      r.end = timed ? kiv_run_sstfn(pass, Caller::F, Caller::FJ, Caller::FT, &n, &hmin, &hmax, &eps, &pp, x, &r.t0, &t, &r.h, w)
                    : kiv_run_sstfa(pass, Caller::F_x, Caller::FJ_x, &n, &hmin, &hmax, &eps, &pp, x, &r.t0, &t, &r.h, w);
      break;
    case Storage::band:
      r.end = timed ? kiv_run_sstfn_band(pass, Caller::F, Caller::FJ, Caller::FT, &ml, &mu, &n, &hmin, &hmax, &eps, &pp, x,
                                         &r.t0, &t, &r.h, w)
                    : kiv_run_sstfa_band(pass, Caller::F_x, Caller::FJ_x, &ml, &mu, &n, &hmin, &hmax, &eps, &pp, x, &r.t0,
                                         &t, &r.h, w);
      break;
    case Storage::sparse:
      r.end = timed ? kiv_run_sstfn_sparse(pass, Caller::F, Caller::FJ, Caller::FT, lu, &n, &hmin, &hmax, &eps, &pp, x,
                                           &r.t0, &t, &r.h, w)
                    : kiv_run_sstfa_sparse(pass, Caller::F_x, Caller::FJ_x, lu, &n, &hmin, &hmax, &eps, &pp, x, &r.t0, &t,
                                           &r.h, w);
      kiv_sparse_counts(lu, r.counts);
      break;
  }
  kiv_sparse_destroy(lu);
  r.f_calls = call.f_calls;
  r.fj_calls = call.fj_calls;
  r.fences = work.fences_intact();
  return r;
}

double largest_difference(const Vec &a, const Vec &b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

double largest(const Vec &a) {
  double m = 0;
  for (double v : a) m = std::max(m, std::fabs(v));
  return m;
}

// Stages a try evaluates f: RODASP's six, Rodas5P's eight.
int stages_for(double eps) { return eps <= 5e-9 ? 8 : 6; }

// ---- The three storages on the same problems.

struct Case {
  Structured problem;
  double eps;
};

std::vector<Case> cases() {
  return {{brusselator(10, 10), 1e-6}, {brusselator(100, 2), 1e-4}, {brusselator(60, 1), 1e-10},
          {lopsided_band(40), 1e-6},   {lopsided_band(7), 1e-9}};
}

// Every storage factors the same W to rounding, so the runs take the same
// steps (the same calls of F and FJ) and end at states within a few
// roundings of each other, amplified by the run's conditioning: a
// thousandth of the tolerance allows for that with a wide margin. The step
// to continue with follows the last error estimate, whose last bits follow
// the LU's rounding (near eps = 1e-9 they are a few bits above round-off):
// within a thousandth of itself, as between the two flavours. The work
// arrays start as NaNs, and FJ writes only the band's entries: the runs
// pass only because the engine zeroes the rest of the band storage.
TEST(StructuredJacobian, BandedAndSparseRunAsTheDenseEntryDoes) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.problem.name + " eps " + std::to_string(c.eps));
    const Outcome dense = run_on(c.problem, Storage::dense, c.eps);
    ASSERT_EQ(dense.end, KIV_RUN_REACHED);
    for (Storage s : {Storage::band, Storage::sparse}) {
      SCOPED_TRACE(name_of(s));
      const Outcome other = run_on(c.problem, s, c.eps);
      EXPECT_EQ(other.end, KIV_RUN_REACHED);
      EXPECT_EQ(other.t0, dense.t0);
      EXPECT_EQ(other.f_calls, dense.f_calls);
      EXPECT_EQ(other.fj_calls, dense.fj_calls);
      EXPECT_LE(largest_difference(other.x, dense.x), 1e-3 * c.eps * std::max(1.0, largest(dense.x)));
      EXPECT_NEAR(other.h, dense.h, 1e-3 * std::fabs(dense.h));
      EXPECT_TRUE(other.fences);
    }
  }
}

// One symbolic analysis per pattern, every try either a refactorisation
// with the kept pivots or a full factorisation, and on the Brusselator,
// whose W stays diagonally dominant, the first factorisation's pivots serve
// the whole run.
TEST(StructuredJacobian, TheSparseFactorsAreReusedAcrossSteps) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.problem.name);
    const Outcome r = run_on(c.problem, Storage::sparse, c.eps);
    ASSERT_EQ(r.end, KIV_RUN_REACHED);
    const std::int64_t tries = r.f_calls / stages_for(c.eps);
    EXPECT_EQ(r.f_calls % stages_for(c.eps), 0);
    EXPECT_EQ(r.counts[0], 1);
    EXPECT_EQ(r.counts[1] + r.counts[2], tries);
    EXPECT_GT(r.counts[2], 10 * r.counts[1]);
    if (c.problem.name.starts_with("brusselator")) {
      EXPECT_EQ(r.counts[1], 1);
    }
  }
}

// W = d I - J for J = [0 1; 1 0]: with d large the first factorisation
// pivots on the diagonal; with d tiny those pivots are d and d - 1/d, whose
// ratio (about d^2) says they no longer suit W, and the factorisation is
// made afresh, pivoting off the diagonal; a W that is exactly singular is
// refused.
TEST(StructuredJacobian, DegradedPivotsAreFactoredAfresh) {
  const Index colptr = {0, 1, 2}, rowind = {1, 0};
  kiv_sparse *lu = kiv_sparse_create(2, colptr.data(), rowind.data());
  ASSERT_NE(lu, nullptr);
  const Vec j = {1, 1};
  Vec w(4);
  std::int64_t counts[3];
  auto solves = [&](double d) {
    Vec b = {1, 2};  // W x = b with W = [d -1; -1 d]: x = (d + 2, 2 d + 1) / (d^2 - 1)
    sparse::solve(*lu, b.data());
    const double det = d * d - 1;
    return std::fabs(b[0] - (d + 2) / det) <= 1e-14 * std::fabs((d + 2) / det) &&
           std::fabs(b[1] - (2 * d + 1) / det) <= 1e-14 * std::fabs((2 * d + 1) / det);
  };
  ASSERT_TRUE(sparse::factor(*lu, j.data(), w.data(), 1e3));
  EXPECT_TRUE(sparse::solves_over_factors(*lu));
  EXPECT_TRUE(solves(1e3));
  ASSERT_TRUE(sparse::factor(*lu, j.data(), w.data(), 2e3));
  EXPECT_TRUE(solves(2e3));
  kiv_sparse_counts(lu, counts);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  ASSERT_TRUE(sparse::factor(*lu, j.data(), w.data(), 1e-9));
  EXPECT_TRUE(solves(1e-9));
  kiv_sparse_counts(lu, counts);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 1);
  // W = [1 -1; -1 1] is singular whatever the pivots.
  EXPECT_FALSE(sparse::factor(*lu, j.data(), w.data(), 1.0));
  ASSERT_TRUE(sparse::factor(*lu, j.data(), w.data(), 3.0));  // and the handle carries on
  EXPECT_TRUE(solves(3.0));
  kiv_sparse_destroy(lu);
}

// A W that KLU splits into diagonal blocks (its block triangular form):
// blocks of 1, 3, 2 and 1 components, full inside, each coupled to the
// later ones only, with rows and columns shuffled. The solve goes block by
// block, from the last, through the couplings: W x = b to rounding, after
// the full factorisation and after refactorisations, by the engine's own
// solve over KLU's factors (not klu_solve, which it falls back on).
TEST(StructuredJacobian, ABlockTriangularWIsSolvedBlockByBlock) {
  constexpr kiv_int n = 7;
  const int block_of[n] = {0, 1, 1, 1, 2, 2, 3};
  const kiv_int shuffled[n] = {3, 6, 0, 5, 1, 4, 2};
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  for (kiv_int i = 0; i < n; ++i)
    for (kiv_int j = 0; j < n; ++j)
      if (i != j && block_of[i] <= block_of[j] && (block_of[i] == block_of[j] || (i + j) % 2 == 1))
        a[shuffled[i]][shuffled[j]] = 1.0 + 0.25 * static_cast<double>(i) - 0.125 * static_cast<double>(j);
  Index colptr = {0}, rowind;
  Vec j;
  for (kiv_int c = 0; c < n; ++c) {
    for (kiv_int r = 0; r < n; ++r)
      if (a[r][c] != 0) {
        rowind.push_back(r);
        j.push_back(a[r][c]);
      }
    colptr.push_back(static_cast<kiv_int>(rowind.size()));
  }
  kiv_sparse *lu = kiv_sparse_create(n, colptr.data(), rowind.data());
  ASSERT_NE(lu, nullptr);
  Vec w(rowind.size() + n);
  for (double d : {0.5, 0.75, 3.0}) {
    ASSERT_TRUE(sparse::factor(*lu, j.data(), w.data(), d));
    EXPECT_TRUE(sparse::solves_over_factors(*lu));
    Vec b(n), x(n);
    for (kiv_int i = 0; i < n; ++i) b[i] = x[i] = 1.0 + static_cast<double>(i * i % 5);
    sparse::solve(*lu, x.data());
    for (kiv_int r = 0; r < n; ++r) {
      double wx = d * x[r], size = std::fabs(d * x[r]);
      for (kiv_int c = 0; c < n; ++c) {
        wx -= a[r][c] * x[c];
        size += std::fabs(a[r][c] * x[c]);
      }
      EXPECT_LE(std::fabs(wx - b[r]), 1e-14 * size) << "d = " << d << ", row " << r;
    }
  }
  kiv_sparse_destroy(lu);
}

// x' = 8 x with a first step of 1/2: RODASP's W = 1/(0.25 h) - 8 is exactly
// zero, so the first try is refused before any stage (no call of F), and
// the step goes on at a quarter of it. Every storage does the same.
TEST(StructuredJacobian, ASingularIterationMatrixIsRefusedAsTheDenseEntryRefusesIt) {
  for (kiv_int n : {1, 3}) {
    Structured p;
    p.name = "growth";
    p.n = n;
    band_pattern(p);  // the diagonal alone
    p.f = [n](double, const double *x, double *out) {
      for (kiv_int i = 0; i < n; ++i) out[i] = 8 * x[i];
    };
    p.jacobian = [n](double, const double *, double *values) { std::fill(values, values + n, 8.0); };
    p.x0.assign(n, 1.0);
    const double eps = 1e-3;
    std::vector<Outcome> runs;
    for (Storage s : {Storage::dense, Storage::band, Storage::sparse}) {
      Caller call;
      call.p = &p;
      call.storage = s;
      kiv_int status = -1;
      const kiv_int ml = 0, mu = 0;
      const double hmin = 0, hmax = 1e300, one = 1;
      Outcome r;
      r.x = p.x0;
      r.h = 0.5;
      kiv_sparse *lu = kiv_sparse_create(n, p.colptr.data(), p.rowind.data());
      GuardedWork work(kiv_work_sstfa_sparse(n, n) + kiv_work_sstfa(n) + kiv_work_sstfa_band(n, 0, 0));
      if (s == Storage::dense)
        SSTFA(&call.pass, Caller::F_x, Caller::FJ_x, &n, &hmin, &hmax, &eps, &one, r.x.data(), &r.t0, &r.h, work.data(),
              &status);
      else if (s == Storage::band)
        SSTFA_BAND(&call.pass, Caller::F_x, Caller::FJ_x, &ml, &mu, &n, &hmin, &hmax, &eps, &one, r.x.data(), &r.t0, &r.h,
                   work.data(), &status);
      else
        SSTFA_SPARSE(&call.pass, Caller::F_x, Caller::FJ_x, lu, &n, &hmin, &hmax, &eps, &one, r.x.data(), &r.t0, &r.h,
                     work.data(), &status);
      if (lu) kiv_sparse_counts(lu, r.counts);
      kiv_sparse_destroy(lu);
      EXPECT_EQ(status, KIV_STATUS_OK);
      r.f_calls = call.f_calls;
      runs.push_back(r);
    }
    for (const Outcome &r : runs) {
      EXPECT_GT(r.t0, 0);
      EXPECT_EQ(r.t0, runs[0].t0);
      EXPECT_EQ(r.h, runs[0].h);
      EXPECT_EQ(r.f_calls, runs[0].f_calls);
      EXPECT_LE(largest_difference(r.x, runs[0].x), 4 * 0x1p-52 * largest(runs[0].x));
    }
    // One factorisation more than the tries that evaluated F: the refused
    // one, after which the factors are made afresh.
    EXPECT_EQ(runs[2].counts[1] + runs[2].counts[2], runs[2].f_calls / 6 + 1);
    EXPECT_EQ(runs[2].counts[1], 2);  // the refused W, then the next afresh
  }
}

// ---- Large N: memory of order N.

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The Brusselator at N = 10^5 on [0, 0.05] through the banded and the
// sparse loops: the work arrays are a few dozen reals a component, and the
// run, KLU's factors included, raises the process's peak memory by less
// than 256 MB (the dense entry would need 6 N^2 reals, 480 GB). The two
// storages agree as on the small problems.
TEST(StructuredJacobian, AHundredThousandComponentsRunInMemoryOfOrderN) {
  const Structured p = brusselator(50000, 0.05);
  ASSERT_EQ(p.n, 100000);
  EXPECT_LE(kiv_work_sstfa_band(p.n, 2, 2), 23 * p.n);
  EXPECT_LE(kiv_work_sstfa_sparse(p.n, static_cast<std::int64_t>(p.rowind.size())), 21 * p.n);
  const long before = peak_rss_kib();
  const Outcome band = run_on(p, Storage::band, 1e-5);
  const Outcome sparse = run_on(p, Storage::sparse, 1e-5);
  const long raised_mib = (peak_rss_kib() - before) / 1024;
  EXPECT_LT(raised_mib, 256);
  ASSERT_EQ(band.end, KIV_RUN_REACHED);
  ASSERT_EQ(sparse.end, KIV_RUN_REACHED);
  EXPECT_EQ(sparse.f_calls, band.f_calls);
  EXPECT_LE(largest_difference(sparse.x, band.x), 1e-3 * 1e-5 * largest(band.x));
  EXPECT_EQ(sparse.counts[0], 1);
  RecordProperty("peak_rss_raised_mib", std::to_string(raised_mib));
}

// ---- A pattern that misses a nonzero.

// x' = A x with A = [-1 K; 0 -1000], whose solution is known, run with a
// pattern that leaves out A(0, 1) = K, so that every step uses J =
// diag(-1, -1000). The engine cannot tell a missing entry from a right one:
// its linearity check sees f move by K x_1 k beyond J and rejects those
// tries, so the steps shrink and the calls multiply with K, but the steps it
// accepts are those of a W-method whose estimate is not of the method's
// order, and the end state drifts beyond the tolerance as K grows (measured
// here: 0.4 tolerance units at K = 1/2, 2.3 at K = 10, 53 at K = 10^5,
// with 1.1, 3.3 and 36 times the full pattern's calls). A pattern must
// therefore hold every nonzero, or be checked by the caller (kiv_engine.h
// says so). The table pins that behaviour: the cost, and the error bound.
TEST(StructuredJacobian, APatternThatMissesANonzero) {
  struct Row {
    double k;
    double calls_above, calls_below;  // the missing pattern's calls over the full one's
    double units;                     // the error bound in tolerance units
  };
  for (const Row &row : {Row{0.5, 1.0, 1.5, 1}, Row{10, 2, 5, 5}, Row{1e5, 20, 60, 100}}) {
    SCOPED_TRACE(row.k);
    auto make = [&](bool full) {
      Structured p;
      p.name = full ? "full" : "missing";
      p.n = 2;
      p.colptr = full ? Index{0, 1, 3} : Index{0, 1, 2};
      p.rowind = full ? Index{0, 0, 1} : Index{0, 1};
      p.f = [k = row.k](double, const double *x, double *out) {
        out[0] = -x[0] + k * x[1];
        out[1] = -1000 * x[1];
      };
      p.jacobian = [full, k = row.k](double, const double *, double *v) {
        v[0] = -1;
        if (full) {
          v[1] = k;
          v[2] = -1000;
        } else {
          v[1] = -1000;
        }
      };
      p.x0 = {1, 1};
      p.t_end = 1;
      return p;
    };
    const double eps = 1e-6;
    // x_1 = e^{-1000 t}, x_0 = e^{-t} + K (e^{-t} - e^{-1000 t}) / 999
    const double t = 1, x1 = std::exp(-1000 * t), x0 = std::exp(-t) + row.k * (std::exp(-t) - x1) / 999;
    const Outcome with = run_on(make(true), Storage::sparse, eps), without = run_on(make(false), Storage::sparse, eps);
    ASSERT_EQ(with.end, KIV_RUN_REACHED);
    ASSERT_EQ(without.end, KIV_RUN_REACHED);
    const double scale = std::max(1.0, std::fabs(x0));  // P = 1: relative to the state where it exceeds 1
    EXPECT_LE(std::fabs(with.x[0] - x0) / scale, eps);
    EXPECT_LE(std::fabs(without.x[0] - x0) / scale, row.units * eps);
    const double ratio = static_cast<double>(without.f_calls) / static_cast<double>(with.f_calls);
    EXPECT_GE(ratio, row.calls_above);
    EXPECT_LE(ratio, row.calls_below);
  }
}

// ---- What the entries refuse.

TEST(StructuredJacobian, PatternsThatAreNotOneAreRefused) {
  struct Row {
    const char *what;
    kiv_int n;
    Index colptr, rowind;
  };
  const std::vector<Row> rows = {
      {"N < 1", 0, {0}, {}},
      {"colptr[0] not 0", 2, {1, 2, 3}, {0, 1, 1}},
      {"decreasing colptr", 2, {0, 2, 1}, {0, 1}},
      {"row out of range", 2, {0, 1, 2}, {0, 2}},
      {"negative row", 2, {0, 1, 2}, {-1, 1}},
      {"rows not increasing", 2, {0, 2, 2}, {1, 0}},
      {"a row twice", 2, {0, 2, 2}, {1, 1}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(kiv_sparse_create(r.n, r.colptr.data(), r.rowind.data()), nullptr);
  }
  // An empty pattern is one: J = 0, W = d I.
  const Index empty = {0, 0, 0};
  kiv_sparse *lu = kiv_sparse_create(2, empty.data(), nullptr);
  EXPECT_NE(lu, nullptr);
  kiv_sparse_destroy(lu);
  kiv_sparse_destroy(nullptr);
}

TEST(StructuredJacobian, WorkSizesAndRefusals) {
  EXPECT_EQ(kiv_work_sstfn_band(10, 2, 3), (3 * 2 + 2 * 3 + 14) * 10);
  EXPECT_EQ(kiv_work_sstfa_band(10, 0, 0), 13 * 10);
  EXPECT_EQ(kiv_work_sstfn_sparse(10, 28), 2 * 28 + 12 * 10);
  EXPECT_EQ(kiv_work_sstfa_sparse(10, 0), 11 * 10);
  for (auto bad : {kiv_work_sstfa_band(0, 0, 0), kiv_work_sstfa_band(4, 4, 0), kiv_work_sstfa_band(4, 0, -1),
                   kiv_work_sstfn_band(INT64_MAX, 1, 1), kiv_work_sstfa_sparse(0, 0), kiv_work_sstfa_sparse(3, -1),
                   kiv_work_sstfn_sparse(3, INT64_MAX)})
    EXPECT_EQ(bad, -1);

  // A band beyond N, or a handle of another N, fails the call and touches
  // nothing; the loops refuse them.
  const Structured p = lopsided_band(5);
  Caller call;
  call.p = &p;
  call.storage = Storage::band;
  Vec x = p.x0;
  double t0 = 0, h = 0.1;
  const double hmin = 0, hmax = 1, eps = 1e-6, one = 1, t = 1;
  GuardedWork work(1000);
  kiv_int status = -1;
  const kiv_int n = 5, wide = 5, two = 2;
  SSTFN_BAND(&call.pass, Caller::F, Caller::FJ, Caller::FT, &wide, &two, &n, &hmin, &hmax, &eps, &one, x.data(), &t0, &h,
             work.data(), &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(kiv_run_sstfn_band(&call.pass, Caller::F, Caller::FJ, Caller::FT, &two, &wide, &n, &hmin, &hmax, &eps, &one,
                               x.data(), &t0, &t, &h, work.data()),
            KIV_RUN_REFUSED);
  const Index colptr = {0, 1, 2, 3}, rowind = {0, 1, 2};
  kiv_sparse *three = kiv_sparse_create(3, colptr.data(), rowind.data());
  status = -1;
  SSTFN_SPARSE(&call.pass, Caller::F, Caller::FJ, Caller::FT, three, &n, &hmin, &hmax, &eps, &one, x.data(), &t0, &h,
               work.data(), &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  status = -1;
  SSTFN_SPARSE(&call.pass, Caller::F, Caller::FJ, Caller::FT, nullptr, &n, &hmin, &hmax, &eps, &one, x.data(), &t0, &h,
               work.data(), &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(kiv_run_sstfn_sparse(&call.pass, Caller::F, Caller::FJ, Caller::FT, three, &n, &hmin, &hmax, &eps, &one,
                                 x.data(), &t0, &t, &h, work.data()),
            KIV_RUN_REFUSED);
  kiv_sparse_destroy(three);
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(h, 0.1);
  EXPECT_EQ(x, p.x0);
  EXPECT_EQ(call.f_calls + call.fj_calls, 0);
  EXPECT_TRUE(work.fences_intact());
}

}  // namespace
}  // namespace kiv::test
