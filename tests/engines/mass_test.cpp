// SPDX-License-Identifier: BSD-3-Clause
// kiv_stf with a constant mass matrix, M x' = f: with M = I the runs of the
// entries without M; Robertson's problem as a differential-algebraic
// system against the Test Set's reference and the ODE form; the
// finite-element heat equation with its consistent mass matrix against the
// exact solution (second order in space); the transistor amplifier of the
// IVP Test Set against its reference; consistent initial values, and the
// entries' refusals. Every problem runs on the dense, banded and sparse
// storages, which must agree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "support.h"

namespace kiv::test {
namespace {

using Vec = std::vector<double>;
using Index = std::vector<kiv_int>;

// A problem M x' = f(t, x) with its Jacobian as a dense N-by-N array, from
// which the band and the sparse pattern are taken; ml, mu bound J's and M's
// band.
struct MassProblem {
  std::string name;
  kiv_int n = 0, ml = 0, mu = 0;
  Vec mass;  // N*N, column by column
  std::function<void(double t, const double *x, double *f)> f;
  std::function<void(double t, const double *x, double *j)> jacobian;  // dense
  std::function<void(double t, const double *x, double *ft)> ft;       // null: none
  Vec x0;
};

enum class Storage { dense, band, sparse };
const Storage storages[] = {Storage::dense, Storage::band, Storage::sparse};
const char *name_of(Storage s) { return s == Storage::dense ? "dense" : s == Storage::band ? "band" : "sparse"; }

// The callbacks' view: the problem, the storage FJ writes, the pattern (the
// band's entries, for the sparse storage), counts.
struct Caller : kiv::test::CountedCallbacks<Caller> {
  kiv_int pass = 0;
  const MassProblem *p = nullptr;
  Storage storage = Storage::dense;
  Index colptr, rowind;
  Vec dense;
  std::int64_t f_calls = 0, fj_calls = 0;

  static void FJ(kiv_int *pass, const kiv_int *, const double *t, const double *x, double *out) {
    Caller &c = of(pass);
    ++c.fj_calls;
    c.dense.assign(static_cast<std::size_t>(c.p->n * c.p->n), 0.0);
    c.p->jacobian(*t, x, c.dense.data());
    c.store(c.dense.data(), out);
  }
  static void FJ_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
    const double t = 0;
    FJ(pass, n, &t, x, out);
  }

  // A dense N-by-N array in this caller's storage.
  void store(const double *a, double *out) const {
    const kiv_int n = p->n;
    if (storage == Storage::dense) {
      std::copy(a, a + n * n, out);
    } else if (storage == Storage::band) {
      const kiv_int rows = p->ml + p->mu + 1;
      for (kiv_int c = 0; c < n; ++c)
        for (kiv_int r = std::max<kiv_int>(0, c - p->mu); r <= std::min<kiv_int>(n - 1, c + p->ml); ++r)
          out[p->mu + r - c + c * rows] = a[r + c * n];
    } else {
      for (kiv_int c = 0; c < n; ++c)
        for (kiv_int q = colptr[c]; q < colptr[c + 1]; ++q) out[q] = a[rowind[q] + c * n];
    }
  }
  Vec stored_mass() const {
    const kiv_int n = p->n;
    const std::size_t size = storage == Storage::dense  ? static_cast<std::size_t>(n * n)
                             : storage == Storage::band ? static_cast<std::size_t>((p->ml + p->mu + 1) * n)
                                                        : rowind.size();
    Vec out(size, 0.0);
    store(p->mass.data(), out.data());
    return out;
  }
};

Caller caller_for(const MassProblem &p, Storage s) {
  Caller c;
  c.p = &p;
  c.storage = s;
  c.colptr.assign(1, 0);
  for (kiv_int col = 0; col < p.n; ++col) {
    for (kiv_int r = std::max<kiv_int>(0, col - p.mu); r <= std::min<kiv_int>(p.n - 1, col + p.ml); ++r)
      c.rowind.push_back(r);
    c.colptr.push_back(static_cast<kiv_int>(c.rowind.size()));
  }
  return c;
}

struct Outcome {
  kiv_int code = -1;
  Vec x;
  double t = 0, h = 0;
  std::int64_t f_calls = 0, fj_calls = 0;
};

// One run of a mass entry's loop (SSTFN's form, or SSTFA's when the problem
// is autonomous and `autonomous` is set) from t0 to t on storage S.
Outcome run_mass(const MassProblem &p, Storage s, double t0, double t, double eps, double pp, double h0,
                 bool autonomous = false, const Vec *x_start = nullptr) {
  Caller c = caller_for(p, s);
  const Vec m = c.stored_mass();
  Outcome o;
  o.x = x_start ? *x_start : p.x0;
  o.t = t0;
  o.h = h0;
  const kiv_int n = p.n, ml = p.ml, mu = p.mu;
  const double hmin = 0, hmax = std::fabs(t - t0);
  kiv_fn_tx *ft = p.ft ? &Caller::FT : nullptr;
  kiv_sparse *lu = nullptr;
  std::int64_t size = 0;
  if (s == Storage::dense) size = autonomous ? kiv_work_sstfa_mass(n) : kiv_work_sstfn_mass(n);
  if (s == Storage::band) size = autonomous ? kiv_work_sstfa_mass_band(n, ml, mu) : kiv_work_sstfn_mass_band(n, ml, mu);
  if (s == Storage::sparse) {
    lu = kiv_sparse_create(n, c.colptr.data(), c.rowind.data());
    const auto nnz = static_cast<std::int64_t>(c.rowind.size());
    size = autonomous ? kiv_work_sstfa_mass_sparse(n, nnz) : kiv_work_sstfn_mass_sparse(n, nnz);
  }
  // A work array of NaN: a read of a real the engine has not written shows.
  Vec work(static_cast<std::size_t>(size + n), std::numeric_limits<double>::quiet_NaN());
  double *x = o.x.data();
  if (autonomous) {
    if (s == Storage::dense)
      o.code = kiv_run_sstfa_mass(&c.pass, &Caller::F_x, &Caller::FJ_x, m.data(), &n, &hmin, &hmax, &eps, &pp, x,
                                  &o.t, &t, &o.h, work.data());
    if (s == Storage::band)
      o.code = kiv_run_sstfa_mass_band(&c.pass, &Caller::F_x, &Caller::FJ_x, m.data(), &ml, &mu, &n, &hmin, &hmax,
                                       &eps, &pp, x, &o.t, &t, &o.h, work.data());
    if (s == Storage::sparse)
      o.code = kiv_run_sstfa_mass_sparse(&c.pass, &Caller::F_x, &Caller::FJ_x, m.data(), lu, &n, &hmin, &hmax, &eps,
                                         &pp, x, &o.t, &t, &o.h, work.data());
  } else {
    if (s == Storage::dense)
      o.code = kiv_run_sstfn_mass(&c.pass, &Caller::F, &Caller::FJ, ft, m.data(), &n, &hmin, &hmax, &eps, &pp, x,
                                  &o.t, &t, &o.h, work.data());
    if (s == Storage::band)
      o.code = kiv_run_sstfn_mass_band(&c.pass, &Caller::F, &Caller::FJ, ft, m.data(), &ml, &mu, &n, &hmin, &hmax,
                                       &eps, &pp, x, &o.t, &t, &o.h, work.data());
    if (s == Storage::sparse)
      o.code = kiv_run_sstfn_mass_sparse(&c.pass, &Caller::F, &Caller::FJ, ft, m.data(), lu, &n, &hmin, &hmax, &eps,
                                         &pp, x, &o.t, &t, &o.h, work.data());
  }
  kiv_sparse_destroy(lu);
  o.f_calls = c.f_calls;
  o.fj_calls = c.fj_calls;
  return o;
}

// The same run through the entries without M (M must be I).
Outcome run_plain(const MassProblem &p, Storage s, double t0, double t, double eps, double pp, double h0,
                  bool autonomous = false) {
  Caller c = caller_for(p, s);
  Outcome o;
  o.x = p.x0;
  o.t = t0;
  o.h = h0;
  const kiv_int n = p.n, ml = p.ml, mu = p.mu;
  const double hmin = 0, hmax = std::fabs(t - t0);
  kiv_fn_tx *ft = p.ft ? &Caller::FT : nullptr;
  kiv_sparse *lu = nullptr;
  std::int64_t size = 0;
  if (s == Storage::dense) size = autonomous ? kiv_work_sstfa(n) : kiv_work_sstfn(n);
  if (s == Storage::band) size = autonomous ? kiv_work_sstfa_band(n, ml, mu) : kiv_work_sstfn_band(n, ml, mu);
  if (s == Storage::sparse) {
    lu = kiv_sparse_create(n, c.colptr.data(), c.rowind.data());
    const auto nnz = static_cast<std::int64_t>(c.rowind.size());
    size = autonomous ? kiv_work_sstfa_sparse(n, nnz) : kiv_work_sstfn_sparse(n, nnz);
  }
  Vec work(static_cast<std::size_t>(size + n), 0.0);
  double *x = o.x.data();
  if (autonomous) {
    if (s == Storage::dense)
      o.code = kiv_run_sstfa(&c.pass, &Caller::F_x, &Caller::FJ_x, &n, &hmin, &hmax, &eps, &pp, x, &o.t, &t, &o.h,
                             work.data());
    if (s == Storage::band)
      o.code = kiv_run_sstfa_band(&c.pass, &Caller::F_x, &Caller::FJ_x, &ml, &mu, &n, &hmin, &hmax, &eps, &pp, x,
                                  &o.t, &t, &o.h, work.data());
    if (s == Storage::sparse)
      o.code = kiv_run_sstfa_sparse(&c.pass, &Caller::F_x, &Caller::FJ_x, lu, &n, &hmin, &hmax, &eps, &pp, x, &o.t,
                                    &t, &o.h, work.data());
  } else {
    if (s == Storage::dense)
      o.code = kiv_run_sstfn(&c.pass, &Caller::F, &Caller::FJ, ft, &n, &hmin, &hmax, &eps, &pp, x, &o.t, &t, &o.h,
                             work.data());
    if (s == Storage::band)
      o.code = kiv_run_sstfn_band(&c.pass, &Caller::F, &Caller::FJ, ft, &ml, &mu, &n, &hmin, &hmax, &eps, &pp, x,
                                  &o.t, &t, &o.h, work.data());
    if (s == Storage::sparse)
      o.code = kiv_run_sstfn_sparse(&c.pass, &Caller::F, &Caller::FJ, ft, lu, &n, &hmin, &hmax, &eps, &pp, x, &o.t,
                                    &t, &o.h, work.data());
  }
  kiv_sparse_destroy(lu);
  o.f_calls = c.f_calls;
  o.fj_calls = c.fj_calls;
  return o;
}

Vec identity(kiv_int n, double scale = 1) {
  Vec m(static_cast<std::size_t>(n * n), 0.0);
  for (kiv_int i = 0; i < n; ++i) m[i + i * n] = scale;
  return m;
}

// Robertson's kinetics (rate constants 0.04, 1e4, 3e7) with the third
// equation the conservation y1 + y2 + y3 = 1, M = diag(1, 1, 0).
MassProblem robertson_dae() {
  MassProblem p;
  p.name = "robertson_dae";
  p.n = 3;
  p.ml = p.mu = 2;
  p.mass = identity(3);
  p.mass[8] = 0;
  p.f = [](double, const double *y, double *o) {
    o[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
    o[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
    o[2] = y[0] + y[1] + y[2] - 1;
  };
  p.jacobian = [](double, const double *y, double *j) {
    j[0] = -0.04, j[3] = 1e4 * y[2], j[6] = 1e4 * y[1];
    j[1] = 0.04, j[4] = -1e4 * y[2] - 6e7 * y[1], j[7] = -1e4 * y[1];
    j[2] = 1, j[5] = 1, j[8] = 1;
  };
  p.x0 = {1, 0, 0};
  return p;
}

// The same kinetics as an ODE, M = I (y3' = 3e7 y2^2).
MassProblem robertson_ode() {
  MassProblem p = robertson_dae();
  p.name = "robertson_ode";
  p.mass = identity(3);
  p.f = [](double, const double *y, double *o) {
    o[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
    o[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
    o[2] = 3e7 * y[1] * y[1];
  };
  p.jacobian = [](double, const double *y, double *j) {
    j[0] = -0.04, j[3] = 1e4 * y[2], j[6] = 1e4 * y[1];
    j[1] = 0.04, j[4] = -1e4 * y[2] - 6e7 * y[1], j[7] = -1e4 * y[1];
    j[2] = 0, j[5] = 6e7 * y[1], j[8] = 0;
  };
  return p;
}

// x' = A x + sin(5t) e with a lopsided band (one diagonal below, two
// above) and f_t, M = I: the entries' own non-autonomous path.
MassProblem lopsided(kiv_int n) {
  MassProblem p;
  p.name = "lopsided";
  p.n = n;
  p.ml = 1;
  p.mu = 2;
  p.mass = identity(n);
  auto a = [](kiv_int r, kiv_int c) {
    if (r == c) return -200.0 - r;
    if (r == c + 1) return 30.0;
    if (c == r + 1) return -7.0;
    if (c == r + 2) return 2.0;
    return 0.0;
  };
  p.f = [n, a](double t, const double *x, double *out) {
    for (kiv_int r = 0; r < n; ++r) {
      double s = std::sin(5 * t);
      for (kiv_int c = std::max<kiv_int>(0, r - 1); c <= std::min<kiv_int>(n - 1, r + 2); ++c) s += a(r, c) * x[c];
      out[r] = s;
    }
  };
  p.jacobian = [n, a](double, const double *, double *j) {
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int r = 0; r < n; ++r) j[r + c * n] = a(r, c);
  };
  p.ft = [n](double t, const double *, double *out) {
    for (kiv_int r = 0; r < n; ++r) out[r] = 5 * std::cos(5 * t);
  };
  for (kiv_int r = 0; r < n; ++r) p.x0.push_back(std::cos(r + 1.0));
  return p;
}

// u_t = u_xx on (0, 1), u = 0 at both ends, u(0, x) = sin(pi x): linear
// finite elements on m interior nodes, the consistent mass matrix
// M = (dx/6) tridiag(1, 4, 1) and stiffness K = (1/dx) tridiag(-1, 2, -1),
// M u' = -K u. Exact: exp(-pi^2 t) sin(pi x).
MassProblem heat_fe(kiv_int m) {
  MassProblem p;
  p.name = "heat_fe" + std::to_string(m);
  p.n = m;
  p.ml = p.mu = 1;
  const double dx = 1.0 / (m + 1);
  p.mass.assign(static_cast<std::size_t>(m * m), 0.0);
  for (kiv_int i = 0; i < m; ++i) {
    p.mass[i + i * m] = 4 * dx / 6;
    if (i > 0) p.mass[i + (i - 1) * m] = p.mass[(i - 1) + i * m] = dx / 6;
  }
  p.f = [m, dx](double, const double *u, double *o) {
    for (kiv_int i = 0; i < m; ++i)
      o[i] = -(2 * u[i] - (i > 0 ? u[i - 1] : 0.0) - (i < m - 1 ? u[i + 1] : 0.0)) / dx;
  };
  p.jacobian = [m, dx](double, const double *, double *j) {
    for (kiv_int i = 0; i < m; ++i) {
      j[i + i * m] = -2 / dx;
      if (i > 0) j[i + (i - 1) * m] = j[(i - 1) + i * m] = 1 / dx;
    }
  };
  for (kiv_int i = 0; i < m; ++i) p.x0.push_back(std::sin(std::numbers::pi * (i + 1) * dx));
  return p;
}

// The transistor amplifier of the IVP Test Set (Mazzia, Magherini et al.,
// problem "transamp"; Hairer, Lubich and Roche 1989): eight node voltages,
// M of rank 5 (three algebraic relations), index 1, on [0, 0.2].
MassProblem transistor() {
  MassProblem p;
  p.name = "transistor";
  p.n = 8;
  p.ml = 2;
  p.mu = 1;
  constexpr double ub = 6, uf = 0.026, alpha = 0.99, beta = 1e-6, r0 = 1000, rk = 9000;
  const double c[6] = {0, 1e-6, 2e-6, 3e-6, 4e-6, 5e-6};
  p.mass.assign(64, 0.0);
  auto set = [&p](int r, int col, double v) { p.mass[r + col * 8] = v; };
  set(0, 0, -c[1]), set(0, 1, c[1]), set(1, 0, c[1]), set(1, 1, -c[1]);
  set(2, 2, -c[2]);
  set(3, 3, -c[3]), set(3, 4, c[3]), set(4, 3, c[3]), set(4, 4, -c[3]);
  set(5, 5, -c[4]);
  set(6, 6, -c[5]), set(6, 7, c[5]), set(7, 6, c[5]), set(7, 7, -c[5]);
  p.f = [](double t, const double *y, double *o) {
    const double ue = 0.1 * std::sin(200 * std::numbers::pi * t);
    const double g23 = beta * (std::exp((y[1] - y[2]) / uf) - 1), g56 = beta * (std::exp((y[4] - y[5]) / uf) - 1);
    o[0] = (y[0] - ue) / r0;
    o[1] = y[1] / rk + (y[1] - ub) / rk + (1 - alpha) * g23;
    o[2] = y[2] / rk - g23;
    o[3] = (y[3] - ub) / rk + alpha * g23;
    o[4] = y[4] / rk + (y[4] - ub) / rk + (1 - alpha) * g56;
    o[5] = y[5] / rk - g56;
    o[6] = (y[6] - ub) / rk + alpha * g56;
    o[7] = y[7] / rk;
  };
  p.jacobian = [](double, const double *y, double *j) {
    const double d23 = beta / uf * std::exp((y[1] - y[2]) / uf), d56 = beta / uf * std::exp((y[4] - y[5]) / uf);
    auto at = [j](int r, int col) -> double & { return j[r + col * 8]; };
    at(0, 0) = 1 / r0;
    at(1, 1) = 2 / rk + (1 - alpha) * d23, at(1, 2) = -(1 - alpha) * d23;
    at(2, 1) = -d23, at(2, 2) = 1 / rk + d23;
    at(3, 1) = alpha * d23, at(3, 2) = -alpha * d23, at(3, 3) = 1 / rk;
    at(4, 4) = 2 / rk + (1 - alpha) * d56, at(4, 5) = -(1 - alpha) * d56;
    at(5, 4) = -d56, at(5, 5) = 1 / rk + d56;
    at(6, 4) = alpha * d56, at(6, 5) = -alpha * d56, at(6, 6) = 1 / rk;
    at(7, 7) = 1 / rk;
  };
  p.ft = [](double t, const double *, double *o) {
    std::fill(o, o + 8, 0.0);
    o[0] = -0.1 * 200 * std::numbers::pi * std::cos(200 * std::numbers::pi * t) / r0;
  };
  // The Test Set's consistent initial values.
  p.x0 = {0, ub / 2, ub / 2, ub, ub / 2, ub / 2, ub, 0};
  return p;
}

double max_abs_diff(const Vec &a, const Vec &b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// With M = I the mass entries take the steps of the entries without M: the
// same numbers of calls and the same states to rounding (M times the sums
// of the stages is formed as a product, so the last bits may differ), for
// both forms and every storage.
TEST(MassMatrix, WithTheIdentityTheEntriesWithoutMAreReproduced) {
  struct Case {
    MassProblem p;
    double t_end, eps;
    bool autonomous;
  };
  const Case cases[] = {{robertson_ode(), 40, 1e-6, false},
                        {robertson_ode(), 40, 1e-6, true},
                        {robertson_ode(), 40, 1e-10, true},  // Rodas5P
                        {lopsided(9), 2, 1e-7, false}};
  for (const Case &c : cases)
    for (Storage s : storages) {
      SCOPED_TRACE(c.p.name + " " + name_of(s) + (c.autonomous ? " SSTFA" : " SSTFN") + " eps " +
                   std::to_string(c.eps));
      const Outcome a = run_mass(c.p, s, 0, c.t_end, c.eps, 1, 1e-4, c.autonomous);
      const Outcome b = run_plain(c.p, s, 0, c.t_end, c.eps, 1, 1e-4, c.autonomous);
      ASSERT_EQ(a.code, KIV_RUN_REACHED);
      ASSERT_EQ(b.code, KIV_RUN_REACHED);
      EXPECT_EQ(a.f_calls, b.f_calls);
      EXPECT_EQ(a.fj_calls, b.fj_calls);
      double scale = 0;
      for (double v : b.x) scale = std::max(scale, std::fabs(v));
      EXPECT_LE(max_abs_diff(a.x, b.x), 1e-12 * scale);  // rounding, well below eps
      // The proposed step follows the measure, whose last bits at eps =
      // 1e-10 are a relative 1e-6 of it.
      EXPECT_NEAR(a.h, b.h, 1e-5 * std::fabs(b.h));
    }
}

// A scaled identity M = 2 I is the problem x' = f/2.
TEST(MassMatrix, AScaledIdentityScalesTheRightHandSide) {
  MassProblem twice = lopsided(7);
  twice.mass = identity(7, 2.0);
  MassProblem half = lopsided(7);
  half.f = [f = lopsided(7).f](double t, const double *x, double *o) {
    f(t, x, o);
    for (int i = 0; i < 7; ++i) o[i] /= 2;
  };
  half.jacobian = [j = lopsided(7).jacobian](double t, const double *x, double *o) {
    j(t, x, o);
    for (int i = 0; i < 49; ++i) o[i] /= 2;
  };
  half.ft = [g = lopsided(7).ft](double t, const double *x, double *o) {
    g(t, x, o);
    for (int i = 0; i < 7; ++i) o[i] /= 2;
  };
  for (Storage s : storages) {
    SCOPED_TRACE(name_of(s));
    const Outcome a = run_mass(twice, s, 0, 2, 1e-7, 1, 1e-4);
    const Outcome b = run_plain(half, s, 0, 2, 1e-7, 1, 1e-4);
    ASSERT_EQ(a.code, KIV_RUN_REACHED);
    ASSERT_EQ(b.code, KIV_RUN_REACHED);
    EXPECT_EQ(a.f_calls, b.f_calls);
    EXPECT_LE(max_abs_diff(a.x, b.x), 1e-12);
  }
}

// Robertson's problem as a DAE: at t = 1e11 against the IVP Test Set's
// reference (problem "rober"), at 4e5 and 4e10 against the ODE form solved
// at eps = 1e-13; y1 + y2 + y3 = 1 to 1e-10 at every end. The measure is
// absolute here (P = 1 beside states of size 1), so y2 (of size 1e-5 down
// to 1e-13) is compared in absolute terms.
TEST(MassMatrix, RobertsonAsADifferentialAlgebraicSystem) {
  const MassProblem dae = robertson_dae(), ode = robertson_ode();
  const Vec test_set_1e11 = {0.2083340149701255e-7, 0.8333360770334713e-13, 0.9999999791665050};
  struct End {
    double t;
    const Vec *reference;
  };
  const Outcome ode_4e5 = run_plain(ode, Storage::dense, 0, 4e5, 1e-13, 1, 1e-8);
  const Outcome ode_4e10 = run_plain(ode, Storage::dense, 0, 4e10, 1e-13, 1, 1e-8);
  ASSERT_EQ(ode_4e5.code, KIV_RUN_REACHED);
  ASSERT_EQ(ode_4e10.code, KIV_RUN_REACHED);
  const End ends[] = {{4e5, &ode_4e5.x}, {4e10, &ode_4e10.x}, {1e11, &test_set_1e11}};
  for (const End &e : ends)
    for (double eps : {1e-7, 1e-10})
      for (Storage s : storages) {
        SCOPED_TRACE(std::string(name_of(s)) + " t " + std::to_string(e.t) + " eps " + std::to_string(eps));
        const Outcome o = run_mass(dae, s, 0, e.t, eps, 1, 1e-8);
        ASSERT_EQ(o.code, KIV_RUN_REACHED);
        EXPECT_NEAR(o.x[0] + o.x[1] + o.x[2], 1.0, 1e-10);
        // Within one tolerance unit of the reference (measured: a fiftieth
        // of one), y2 within a thousandth.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(o.x[i], (*e.reference)[i], eps) << "component " << i;
        EXPECT_NEAR(o.x[1], (*e.reference)[1], 1e-3 * eps);
      }
}

// The heat equation with linear finite elements and the consistent mass
// matrix: at t = 0.1 the nodal error against exp(-pi^2 t) sin(pi x) falls
// as dx^2 (time integrated far below it), and the three storages agree.
TEST(MassMatrix, FiniteElementHeatEquationConvergesAtSecondOrderInSpace) {
  double previous = 0;
  for (kiv_int m : {15, 31, 63, 127}) {
    const MassProblem p = heat_fe(m);
    Outcome by[3];
    for (Storage s : storages) {
      by[static_cast<int>(s)] = run_mass(p, s, 0, 0.1, 1e-11, 1, 1e-6);
      ASSERT_EQ(by[static_cast<int>(s)].code, KIV_RUN_REACHED) << name_of(s);
    }
    EXPECT_LE(max_abs_diff(by[0].x, by[1].x), 1e-12);
    EXPECT_LE(max_abs_diff(by[0].x, by[2].x), 1e-12);
    const double dx = 1.0 / (m + 1);
    double error = 0;
    for (kiv_int i = 0; i < m; ++i)
      error = std::max(error, std::fabs(by[2].x[i] - std::exp(-std::numbers::pi * std::numbers::pi * 0.1) *
                                                         std::sin(std::numbers::pi * (i + 1) * dx)));
    if (previous > 0) {
      const double order = std::log2(previous / error);
      EXPECT_GT(order, 1.9) << "m = " << m;
      EXPECT_LT(order, 2.1) << "m = " << m;
    }
    previous = error;
  }
}

// The transistor amplifier to t = 0.2 against the Test Set's reference
// (PSIDE at tolerance 1e-14): within one tolerance unit on every storage
// (measured: a fiftieth of one at eps = 1e-6).
TEST(MassMatrix, TransistorAmplifierMeetsTheTestSetReference) {
  const MassProblem p = transistor();
  const Vec reference = {-0.5562145012262709e-2, 0.3006522471903042e1, 0.2849958788608128e1,
                         0.2926422536206241e1,  0.2704617865010554e1, 0.2761837778393145e1,
                         0.4770927631616772e1,  0.1236995868091548e1};
  for (double eps : {1e-6, 1e-9})
    for (Storage s : storages) {
      SCOPED_TRACE(std::string(name_of(s)) + " eps " + std::to_string(eps));
      const Outcome o = run_mass(p, s, 0, 0.2, eps, 1, 1e-6);
      ASSERT_EQ(o.code, KIV_RUN_REACHED);
      // The measure is relative to the largest component (about 6).
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(o.x[i], reference[i], 6 * eps) << "component " << i;
    }
}

// kiv_consistent_mass on each storage: the caller's values, the outcome.
struct Consistency {
  kiv_int code = -1;
  Vec x, change;
  Index flags;
};

Consistency make_consistent(const MassProblem &p, Storage s, const Vec &x0, double t0 = 0, double tol = 1e-12) {
  Caller c = caller_for(p, s);
  const Vec m = c.stored_mass();
  Consistency o;
  o.x = x0;
  o.change.assign(static_cast<std::size_t>(p.n), std::numeric_limits<double>::quiet_NaN());
  o.flags.assign(static_cast<std::size_t>(p.n), -1);
  const kiv_int n = p.n, ml = p.ml, mu = p.mu;
  if (s == Storage::dense) {
    Vec work(static_cast<std::size_t>(kiv_work_consistent_mass(n)), std::numeric_limits<double>::quiet_NaN());
    o.code = kiv_consistent_mass(&c.pass, &Caller::F, &Caller::FJ, m.data(), &n, &t0, o.x.data(), &tol,
                                 o.change.data(), o.flags.data(), work.data());
  } else if (s == Storage::band) {
    Vec work(static_cast<std::size_t>(kiv_work_consistent_mass_band(n, ml, mu)),
             std::numeric_limits<double>::quiet_NaN());
    o.code = kiv_consistent_mass_band(&c.pass, &Caller::F, &Caller::FJ, m.data(), &ml, &mu, &n, &t0, o.x.data(),
                                      &tol, o.change.data(), o.flags.data(), work.data());
  } else {
    kiv_sparse *lu = kiv_sparse_create(n, c.colptr.data(), c.rowind.data());
    Vec work(static_cast<std::size_t>(
                 kiv_work_consistent_mass_sparse(n, static_cast<std::int64_t>(c.rowind.size()))),
             std::numeric_limits<double>::quiet_NaN());
    o.code = kiv_consistent_mass_sparse(&c.pass, &Caller::F, &Caller::FJ, m.data(), lu, &n, &t0, o.x.data(), &tol,
                                        o.change.data(), o.flags.data(), work.data());
    kiv_sparse_destroy(lu);
  }
  return o;
}

// A semi-explicit system whose algebraic equation is nonlinear in its
// algebraic component: x1' = -x1 + x3, x2' = -2 x2, 0 = x3^3 + x3 - x1 - x2
// (M = diag(1, 1, 0)), and one whose algebraic equation does not depend on
// its component at all (0 = x1 - x2: index 2, J_aa = 0).
MassProblem cubic_constraint(bool singular) {
  MassProblem p;
  p.name = singular ? "unsolvable" : "cubic";
  p.n = 3;
  p.ml = p.mu = 2;
  p.mass = identity(3);
  p.mass[8] = 0;
  p.f = [singular](double, const double *x, double *o) {
    o[0] = -x[0] + x[2];
    o[1] = -2 * x[1];
    o[2] = singular ? x[0] - x[1] : x[2] * x[2] * x[2] + x[2] - x[0] - x[1];
  };
  p.jacobian = [singular](double, const double *x, double *j) {
    j[0] = -1, j[6] = 1;
    j[4] = -2;
    if (singular) j[2] = 1, j[5] = -1;
    else j[2] = -1, j[5] = -1, j[8] = 3 * x[2] * x[2] + 1;
  };
  p.x0 = {1, 1, 0};
  return p;
}

TEST(ConsistentInitialValues, TheAlgebraicComponentsAreSolvedForAndTheOthersHeld) {
  struct Case {
    MassProblem p;
    Vec x0;
    Vec expected;  // the consistent values
  };
  // x3^3 + x3 = 2 has the one real root 1.
  const Case cases[] = {{robertson_dae(), {0.9, 0.05, 0.5}, {0.9, 0.05, 0.05}},
                        {robertson_dae(), {1, 0, -3}, {1, 0, 0}},
                        {cubic_constraint(false), {1, 1, 0}, {1, 1, 1}},
                        {cubic_constraint(false), {1, 1, 7}, {1, 1, 1}}};
  for (const Case &c : cases)
    for (Storage s : storages) {
      SCOPED_TRACE(c.p.name + " " + name_of(s) + " x3 " + std::to_string(c.x0[2]));
      const Consistency o = make_consistent(c.p, s, c.x0);
      ASSERT_EQ(o.code, KIV_CONSISTENT_OK);
      EXPECT_EQ(o.x[0], c.x0[0]);  // held exactly
      EXPECT_EQ(o.x[1], c.x0[1]);
      EXPECT_NEAR(o.x[2], c.expected[2], 1e-14);
      EXPECT_EQ(o.flags, (Index{0, 0, 1}));
      EXPECT_EQ(o.change[0], 0.0);
      EXPECT_EQ(o.change[1], 0.0);
      EXPECT_EQ(o.change[2], o.x[2] - c.x0[2]);
    }
}

TEST(ConsistentInitialValues, ConsistentValuesAndOrdinaryEquationsAreLeftAlone) {
  for (Storage s : storages) {
    SCOPED_TRACE(name_of(s));
    const Consistency a = make_consistent(robertson_dae(), s, {0.25, 0.5, 0.25});
    ASSERT_EQ(a.code, KIV_CONSISTENT_OK);
    EXPECT_EQ(a.x, (Vec{0.25, 0.5, 0.25}));
    EXPECT_EQ(a.flags, (Index{0, 0, 0}));
    const Consistency b = make_consistent(robertson_ode(), s, {1, 2, 3});
    ASSERT_EQ(b.code, KIV_CONSISTENT_OK);
    EXPECT_EQ(b.x, (Vec{1, 2, 3}));
    EXPECT_EQ(b.change, (Vec{0, 0, 0}));
  }
}

// What cannot be made consistent is named and nothing is changed.
TEST(ConsistentInitialValues, WhatCannotBeMadeConsistentIsNamed) {
  MassProblem coupled = robertson_dae();  // a zero row whose column is not zero
  coupled.mass[2 + 0 * 3] = 0;
  coupled.mass[0 + 2 * 3] = 1;  // M(0, 2) = 1: column 2 not zero, row 2 zero
  MassProblem nonfinite = cubic_constraint(false);
  nonfinite.f = [](double, const double *x, double *o) {
    o[0] = -x[0] + x[2];
    o[1] = -2 * x[1];
    o[2] = std::log(x[2]) + 5;  // from x3 = 1 Newton leaves the domain
  };
  nonfinite.jacobian = [](double, const double *x, double *j) {
    j[0] = -1, j[6] = 1, j[4] = -2, j[8] = 1 / x[2];
  };
  struct Case {
    const char *what;
    MassProblem p;
    Vec x0;
    kiv_int code;
    Index flags;
  };
  // Newton's first correction from x3 = 1 takes log(x3) + 5 to x3 = -4.
  const Case cases[] = {{"unstructured", coupled, {0.9, 0.05, 0.5}, KIV_CONSISTENT_UNSTRUCTURED, {0, 0, 1}},
                        {"singular", cubic_constraint(true), {1, 0.5, 0}, KIV_CONSISTENT_SINGULAR, {0, 0, 1}},
                        {"nonfinite", nonfinite, {1, 1, 1}, KIV_CONSISTENT_NO_CONVERGENCE, {0, 0, 1}}};
  for (const Case &c : cases)
    for (Storage s : storages) {
      SCOPED_TRACE(std::string(c.what) + " " + name_of(s));
      const Consistency o = make_consistent(c.p, s, c.x0);
      EXPECT_EQ(o.code, c.code);
      EXPECT_EQ(o.flags, c.flags);
      EXPECT_EQ(o.x, c.x0);
    }
}

// Inconsistent values made consistent, then integrated: the DAE's run from
// them is the run from the consistent values, to rounding.
TEST(ConsistentInitialValues, ARunFromRepairedValuesIsTheRunFromConsistentOnes) {
  const MassProblem p = robertson_dae();
  for (Storage s : storages) {
    SCOPED_TRACE(name_of(s));
    const Consistency c = make_consistent(p, s, {1, 0, 0.3});
    ASSERT_EQ(c.code, KIV_CONSISTENT_OK);
    const Outcome a = run_mass(p, s, 0, 40, 1e-8, 1, 1e-6, false, &c.x);
    const Outcome b = run_mass(p, s, 0, 40, 1e-8, 1, 1e-6);
    ASSERT_EQ(a.code, KIV_RUN_REACHED);
    EXPECT_NEAR(c.x[2], 0.0, 1e-16);  // the Newton correction -0.3, to rounding
    EXPECT_LE(max_abs_diff(a.x, b.x), 1e-13);
  }
}

TEST(MassMatrix, WorkSizesAndRefusals) {
  EXPECT_EQ(kiv_work_sstfn_mass(10), 2 * 100 + 14 * 10);
  EXPECT_EQ(kiv_work_sstfa_mass(10), 2 * 100 + 13 * 10);
  EXPECT_EQ(kiv_work_sstfn_mass_band(10, 2, 1), (3 * 2 + 2 * 1 + 16) * 10);
  EXPECT_EQ(kiv_work_sstfa_mass_band(10, 2, 1), (3 * 2 + 2 * 1 + 15) * 10);
  EXPECT_EQ(kiv_work_sstfn_mass_sparse(10, 28), 2 * 28 + 14 * 10);
  EXPECT_EQ(kiv_work_sstfa_mass_sparse(10, 28), 2 * 28 + 13 * 10);
  EXPECT_EQ(kiv_work_consistent_mass(10), 2 * 100 + 5 * 10);
  EXPECT_EQ(kiv_work_consistent_mass_band(10, 2, 1), (3 * 2 + 2 + 7) * 10);
  EXPECT_EQ(kiv_work_consistent_mass_sparse(10, 28), 2 * 28 + 6 * 10);
  for (std::int64_t bad : {0, -1}) {
    EXPECT_EQ(kiv_work_sstfn_mass(bad), -1);
    EXPECT_EQ(kiv_work_sstfn_mass_band(bad, 0, 0), -1);
    EXPECT_EQ(kiv_work_sstfn_mass_sparse(bad, 0), -1);
    EXPECT_EQ(kiv_work_consistent_mass(bad), -1);
  }
  EXPECT_EQ(kiv_work_sstfn_mass_band(5, 5, 0), -1);
  EXPECT_EQ(kiv_work_consistent_mass_band(5, 0, 5), -1);
  EXPECT_EQ(kiv_work_sstfn_mass(4000000000), -1);

  // A null handle, or one of another N; a band outside [0, N-1].
  const MassProblem p = robertson_dae();
  Caller c = caller_for(p, Storage::sparse);
  const Vec m = c.stored_mass();
  kiv_int n = 3, ml = 3, mu = 0, status = -1;
  double hmin = 0, hmax = 1, eps = 1e-6, pp = 1, t0 = 0, t = 1, h = 1e-3;
  Vec x = p.x0, work(200, 0.0);
  EXPECT_EQ(kiv_run_sstfn_mass_sparse(&c.pass, &Caller::F, &Caller::FJ, nullptr, m.data(), nullptr, &n, &hmin, &hmax,
                                      &eps, &pp, x.data(), &t0, &t, &h, work.data()),
            KIV_RUN_REFUSED);
  SSTFN_MASS_BAND(&c.pass, &Caller::F, &Caller::FJ, nullptr, m.data(), &ml, &mu, &n, &hmin, &hmax, &eps, &pp,
                  x.data(), &t0, &h, work.data(), &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(x, p.x0);
  EXPECT_EQ(t0, 0.0);
  double tol = 1e-10;
  Vec change(3);
  Index flags(3);
  EXPECT_EQ(kiv_consistent_mass_sparse(&c.pass, &Caller::F, &Caller::FJ, m.data(), nullptr, &n, &t0, x.data(), &tol,
                                       change.data(), flags.data(), work.data()),
            KIV_CONSISTENT_REFUSED);
  tol = 0;
  EXPECT_EQ(kiv_consistent_mass(&c.pass, &Caller::F, &Caller::FJ, m.data(), &n, &t0, x.data(), &tol, change.data(),
                                flags.data(), work.data()),
            KIV_CONSISTENT_REFUSED);
}


// M(t) x' = f(t, x) with the known solution x*(t) = (cos t, exp(-t), sin 2t):
// f = M(t) x*' + A (x - x*) with a stiff A, so that x* solves it from
// x*(0). Regular: M(t) full of time; singular: M(t) = diag(A(t), 0) with the
// algebraic equation 0 = x3 - x3*(t) + (x1 - x1*(t))^2 + ... (index 1).
struct TimeMass {
  kiv_int pass = 0;
  bool singular = false;
  double stiff = 1000;  // -A(0, 0)
  std::int64_t fm_calls = 0;

  static TimeMass &of(kiv_int *p) { return *reinterpret_cast<TimeMass *>(p); }
  static void star(double t, double *x, double *dx, double *ddx) {
    x[0] = std::cos(t), x[1] = std::exp(-t), x[2] = std::sin(2 * t);
    dx[0] = -std::sin(t), dx[1] = -std::exp(-t), dx[2] = 2 * std::cos(2 * t);
    ddx[0] = -std::cos(t), ddx[1] = std::exp(-t), ddx[2] = -4 * std::sin(2 * t);
  }
  void mass(double t, double *m) const {
    m[0] = 2 + std::sin(t), m[3] = t, m[6] = singular ? 0 : 0.5 * std::cos(t);
    m[1] = 0.2 * t, m[4] = 1 + t * t, m[7] = singular ? 0 : 0.3;
    m[2] = singular ? 0 : 0.1, m[5] = 0, m[8] = singular ? 0 : 3 + t;
  }
  void mass_dot(double t, double *m) const {
    m[0] = std::cos(t), m[3] = 1, m[6] = singular ? 0 : -0.5 * std::sin(t);
    m[1] = 0.2, m[4] = 2 * t, m[7] = 0;
    m[2] = 0, m[5] = 0, m[8] = singular ? 0 : 1;
  }
  static constexpr double a_rest[9] = {0, 30, 5, 2, -10, 1, 40, 3, -1};  // column by column
  double a(int i) const { return i == 0 ? -stiff : a_rest[i]; }
  static void F(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TimeMass &z = of(p);
    double xs[3], dx[3], ddx[3], m[9];
    star(*t, xs, dx, ddx);
    z.mass(*t, m);
    for (int r = 0; r < 3; ++r) {
      out[r] = 0;
      for (int c = 0; c < 3; ++c) out[r] += m[r + 3 * c] * dx[c] + z.a(r + 3 * c) * (x[c] - xs[c]);
    }
    if (z.singular) out[2] = x[2] - xs[2] + 2 * (x[0] - xs[0]) + (x[1] - xs[1]) * (x[1] - xs[1]);
  }
  static void FJ(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TimeMass &z = of(p);
    for (int i = 0; i < 9; ++i) out[i] = z.a(i);
    if (z.singular) {
      double xs[3], dx[3], ddx[3];
      star(*t, xs, dx, ddx);
      out[2] = 2, out[5] = 2 * (x[1] - xs[1]), out[8] = 1;
    }
  }
  static void FT(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TimeMass &z = of(p);
    double xs[3], dx[3], ddx[3], m[9], md[9];
    star(*t, xs, dx, ddx);
    z.mass(*t, m);
    z.mass_dot(*t, md);
    for (int r = 0; r < 3; ++r) {
      out[r] = 0;
      for (int c = 0; c < 3; ++c) out[r] += md[r + 3 * c] * dx[c] + m[r + 3 * c] * ddx[c] - z.a(r + 3 * c) * dx[c];
    }
    if (z.singular) out[2] = -dx[2] - 2 * dx[0] - 2 * (x[1] - xs[1]) * dx[1];
  }
  static void FM(kiv_int *p, const kiv_int *, const double *t, double *out) {
    ++of(p).fm_calls;
    of(p).mass(*t, out);
  }
  static void FMT(kiv_int *p, const kiv_int *, const double *t, double *out) { of(p).mass_dot(*t, out); }
};

struct TimeOutcome {
  kiv_int code;
  Vec x;
  double error;
};

// A run to t_end; with a fixed step (h > 0) every step is h (Hmax = h, and
// eps = 1 accepts every try).
TimeOutcome run_time_mass(bool singular, bool with_derivative, double eps, double t_end = 2, double fixed = 0,
                          double stiff = 1000) {
  TimeMass z;
  z.singular = singular;
  z.stiff = stiff;
  const kiv_int n = 3;
  Vec x = {1, 1, 0}, work(static_cast<std::size_t>(kiv_work_sstfn_masst(3) + 3),
                          std::numeric_limits<double>::quiet_NaN());
  double t0 = 0, h = fixed > 0 ? fixed : 1e-4, hmin = 0, hmax = fixed > 0 ? fixed : t_end, pp = 1;
  const kiv_int code = kiv_run_sstfn_masst(&z.pass, &TimeMass::F, &TimeMass::FJ, &TimeMass::FT, &TimeMass::FM,
                                           with_derivative ? &TimeMass::FMT : nullptr, &n, &hmin, &hmax, &eps, &pp,
                                           x.data(), &t0, &t_end, &h, work.data());
  double xs[3], dx[3], ddx[3];
  TimeMass::star(t_end, xs, dx, ddx);
  return {code, x, max_abs_diff(x, Vec(xs, xs + 3))};
}

// The known solution to within a tolerance unit or two, as accurately
// with dM/dt by differences as with FMT, and tighter with eps.
TEST(TimeDependentMass, AKnownSolutionIsFollowed) {
  for (bool singular : {false, true})
    for (bool with_derivative : {true, false})
      for (double eps : {1e-5, 1e-8, 1e-11}) {
        SCOPED_TRACE(std::string(singular ? "singular" : "regular") + (with_derivative ? " FMT" : " differences") +
                     " eps " + std::to_string(eps));
        const TimeOutcome o = run_time_mass(singular, with_derivative, eps);
        ASSERT_EQ(o.code, KIV_RUN_REACHED);
        EXPECT_LE(o.error, 2 * eps);
      }
}

// At fixed steps the error falls as h^4 (RODASP, eps above Rodas5P's
// range), regular and singular: the frozen problem is the problem itself,
// so M's dependence on time costs no order. (A(0, 0) = -5 and h <= 0.025
// keep the steps in the asymptotic range: with -1000, or from h = 0.2, the
// orders measured between 1.5 and 4.3, as Rosenbrock methods' do in the
// stiff range.)
TEST(TimeDependentMass, FixedStepsConvergeAtTheMethodsOrder) {
  for (bool singular : {false, true}) {
    double previous = 0;
    for (double h : {0.025, 0.0125, 0.00625}) {
      SCOPED_TRACE(std::string(singular ? "singular" : "regular") + " h " + std::to_string(h));
      const TimeOutcome o = run_time_mass(singular, true, 1.0, 2, h, 5);
      ASSERT_EQ(o.code, KIV_RUN_REACHED);
      if (previous > 0) {
        EXPECT_GT(std::log2(previous / o.error), 3.7);  // measured 3.8 to 4.0
      }
      previous = o.error;
    }
  }
}

// A constant M(t) takes the steps of SSTFN_MASS, bit for bit.
TEST(TimeDependentMass, AConstantMassIsTheConstantMassEntry) {
  const MassProblem p = transistor();
  Caller c = caller_for(p, Storage::dense);
  const kiv_int n = 8;
  double hmin = 0, hmax = 0.2, eps = 1e-6, pp = 1, t = 0.2;
  Vec x_const = p.x0, x_time = p.x0;
  double t_const = 0, t_time = 0, h_const = 1e-6, h_time = 1e-6;
  Vec work(static_cast<std::size_t>(kiv_work_sstfn_masst(n) + n), 0.0);
  ASSERT_EQ(kiv_run_sstfn_mass(&c.pass, &Caller::F, &Caller::FJ, &Caller::FT, p.mass.data(), &n, &hmin, &hmax, &eps,
                               &pp, x_const.data(), &t_const, &t, &h_const, work.data()),
            KIV_RUN_REACHED);
  const std::int64_t calls_const = c.f_calls;
  c.f_calls = 0;
  auto fm = [](kiv_int *pass, const kiv_int *, const double *, double *out) {
    const Caller &cc = Caller::of(pass);
    std::copy(cc.p->mass.begin(), cc.p->mass.end(), out);
  };
  ASSERT_EQ(kiv_run_sstfn_masst(&c.pass, &Caller::F, &Caller::FJ, &Caller::FT, fm, nullptr, &n, &hmin, &hmax, &eps,
                                &pp, x_time.data(), &t_time, &t, &h_time, work.data()),
            KIV_RUN_REACHED);
  // M(t) = M0 at every stage and a zero derivative (the differences of a
  // constant are exact zeros): the same steps bit for bit, the transistor's
  // singular M not of the semi-explicit form included.
  EXPECT_EQ(c.f_calls, calls_const);
  EXPECT_EQ(x_const, x_time);
  EXPECT_EQ(t_const, t_time);
  EXPECT_EQ(h_const, h_time);
}

// A zero row whose column is not zero is not the semi-explicit form.
TEST(TimeDependentMass, AMassThatIsNotSemiExplicitFailsTheCall) {
  const MassProblem p = robertson_dae();
  Caller c = caller_for(p, Storage::dense);
  auto fm = [](kiv_int *, const kiv_int *, const double *, double *out) {
    std::fill(out, out + 9, 0.0);
    out[0] = out[4] = 1;
    out[6] = 1;  // M(0, 2): row 2 zero, column 2 not
  };
  const kiv_int n = 3;
  double hmin = 0, hmax = 1, eps = 1e-6, pp = 1, t0 = 0, h = 1e-3;
  kiv_int status = -1;
  Vec x = p.x0, work(static_cast<std::size_t>(kiv_work_sstfn_masst(n)), 0.0);
  SSTFN_MASST(&c.pass, &Caller::F, &Caller::FJ, nullptr, fm, nullptr, &n, &hmin, &hmax, &eps, &pp, x.data(), &t0,
              &h, work.data(), &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(x, p.x0);
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(kiv_work_sstfn_masst(10), 5 * 100 + 17 * 10);
  EXPECT_EQ(kiv_work_sstfn_masst(0), -1);
}


// A tridiagonal M(t) x' = f(t, x), finite-element-like, with the known
// solution x*_i(t) = exp(-t) sin(pi (i+1)/(N+1)) + cos(2t + i)/10: f = M(t)
// x*' + A (x - x*), A the stiff second difference -(N+1)^2 (-1, 2, -1).
// Singular: the last row and column of M(t) zero and the algebraic equation
// 0 = x_last - x*_last + (x_prev - x*_prev)^2 (index 1). Callbacks write
// the dense, banded (ML = MU = 1) or sparse (the tridiagonal pattern)
// storage.
struct TridiagonalTimeMass {
  kiv_int pass = 0;
  kiv_int n = 16;
  bool singular = false;
  Storage storage = Storage::dense;
  Index colptr, rowind;

  static TridiagonalTimeMass &of(kiv_int *p) { return *reinterpret_cast<TridiagonalTimeMass *>(p); }
  TridiagonalTimeMass(kiv_int size, bool alg, Storage s) : n(size), singular(alg), storage(s) {
    colptr.push_back(0);
    for (kiv_int c = 0; c < n; ++c) {
      for (kiv_int r = std::max<kiv_int>(0, c - 1); r <= std::min<kiv_int>(n - 1, c + 1); ++r) rowind.push_back(r);
      colptr.push_back(static_cast<kiv_int>(rowind.size()));
    }
  }
  void star(double t, Vec &x, Vec &dx, Vec &ddx) const {
    x.assign(n, 0), dx.assign(n, 0), ddx.assign(n, 0);
    for (kiv_int i = 0; i < n; ++i) {
      const double s = std::sin(std::numbers::pi * (i + 1) / (n + 1)), e = std::exp(-t);
      x[i] = e * s + std::cos(2 * t + i) / 10;
      dx[i] = -e * s - std::sin(2 * t + i) / 5;
      ddx[i] = e * s - 0.4 * std::cos(2 * t + i);
    }
  }
  double entry_m(double t, kiv_int r, kiv_int c, bool dot) const {
    if (singular && (r == n - 1 || c == n - 1)) return 0;
    if (r == c) return dot ? 2.0 / 3 * std::cos(t + r) : 2.0 / 3 * (2 + std::sin(t + r));
    if (c == r + 1) return dot ? 0.3 / 6 : (1 + 0.3 * t) / 6;
    if (r == c + 1) return dot ? -0.2 / 6 * std::sin(t) : (1 + 0.2 * std::cos(t)) / 6;
    return 0;
  }
  double entry_a(kiv_int r, kiv_int c) const {
    const double k = static_cast<double>(n + 1) * (n + 1);
    return r == c ? -2 * k : (r == c + 1 || c == r + 1 ? k : 0);
  }
  // dense N-by-N into the storage
  void store(const Vec &dense, double *out) const {
    if (storage == Storage::dense) return (void)std::copy(dense.begin(), dense.end(), out);
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int q = colptr[c]; q < colptr[c + 1]; ++q) {
        const kiv_int r = rowind[q];
        const double v = dense[r + static_cast<std::size_t>(c) * n];
        if (storage == Storage::band) out[1 + r - c + 3 * c] = v;
        else out[q] = v;
      }
  }
  Vec dense_m(double t, bool dot) const {
    Vec m(static_cast<std::size_t>(n) * n, 0.0);
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int r = 0; r < n; ++r) m[r + static_cast<std::size_t>(c) * n] = entry_m(t, r, c, dot);
    return m;
  }
  static void F(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TridiagonalTimeMass &z = of(p);
    Vec xs, dx, ddx;
    z.star(*t, xs, dx, ddx);
    for (kiv_int r = 0; r < z.n; ++r) {
      out[r] = 0;
      for (kiv_int c = std::max<kiv_int>(0, r - 1); c <= std::min<kiv_int>(z.n - 1, r + 1); ++c)
        out[r] += z.entry_m(*t, r, c, false) * dx[c] + z.entry_a(r, c) * (x[c] - xs[c]);
    }
    const kiv_int l = z.n - 1;
    if (z.singular) out[l] = x[l] - xs[l] + (x[l - 1] - xs[l - 1]) * (x[l - 1] - xs[l - 1]);
  }
  static void FJ(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TridiagonalTimeMass &z = of(p);
    Vec j(static_cast<std::size_t>(z.n) * z.n, 0.0);
    for (kiv_int c = 0; c < z.n; ++c)
      for (kiv_int r = 0; r < z.n; ++r) j[r + static_cast<std::size_t>(c) * z.n] = z.entry_a(r, c);
    if (z.singular) {
      Vec xs, dx, ddx;
      z.star(*t, xs, dx, ddx);
      const std::size_t l = z.n - 1, nn = z.n;
      j[l + (l - 1) * nn] = 2 * (x[l - 1] - xs[l - 1]), j[l + l * nn] = 1;
    }
    z.store(j, out);
  }
  static void FT(kiv_int *p, const kiv_int *, const double *t, const double *x, double *out) {
    const TridiagonalTimeMass &z = of(p);
    Vec xs, dx, ddx;
    z.star(*t, xs, dx, ddx);
    for (kiv_int r = 0; r < z.n; ++r) {
      out[r] = 0;
      for (kiv_int c = std::max<kiv_int>(0, r - 1); c <= std::min<kiv_int>(z.n - 1, r + 1); ++c)
        out[r] += z.entry_m(*t, r, c, true) * dx[c] + z.entry_m(*t, r, c, false) * ddx[c] - z.entry_a(r, c) * dx[c];
    }
    const kiv_int l = z.n - 1;
    if (z.singular) out[l] = -dx[l] - 2 * (x[l - 1] - xs[l - 1]) * dx[l - 1];
  }
  static void FM(kiv_int *p, const kiv_int *, const double *t, double *out) {
    const TridiagonalTimeMass &z = of(p);
    z.store(z.dense_m(*t, false), out);
  }
  static void FMT(kiv_int *p, const kiv_int *, const double *t, double *out) {
    const TridiagonalTimeMass &z = of(p);
    z.store(z.dense_m(*t, true), out);
  }
};

struct TridiagonalOutcome {
  kiv_int code;
  Vec x;
  double error, t, h;
};

TridiagonalOutcome run_tridiagonal(Storage s, bool singular, bool with_derivative, double eps, double t_end = 1) {
  TridiagonalTimeMass z(16, singular, s);
  const kiv_int n = z.n, ml = 1, mu = 1;
  Vec x, dx, ddx;
  z.star(0, x, dx, ddx);
  double t0 = 0, h = 1e-4, hmin = 0, hmax = t_end, pp = 1;
  kiv_fn_t *fmt = with_derivative ? &TridiagonalTimeMass::FMT : nullptr;
  kiv_int code = -1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (s == Storage::dense) {
    Vec work(static_cast<std::size_t>(kiv_work_sstfn_masst(n) + n), nan);
    code = kiv_run_sstfn_masst(&z.pass, &TridiagonalTimeMass::F, &TridiagonalTimeMass::FJ, &TridiagonalTimeMass::FT,
                               &TridiagonalTimeMass::FM, fmt, &n, &hmin, &hmax, &eps, &pp, x.data(), &t0, &t_end,
                               &h, work.data());
  } else if (s == Storage::band) {
    Vec work(static_cast<std::size_t>(kiv_work_sstfn_masst_band(n, ml, mu) + n), nan);
    code = kiv_run_sstfn_masst_band(&z.pass, &TridiagonalTimeMass::F, &TridiagonalTimeMass::FJ,
                                    &TridiagonalTimeMass::FT, &TridiagonalTimeMass::FM, fmt, &ml, &mu, &n, &hmin,
                                    &hmax, &eps, &pp, x.data(), &t0, &t_end, &h, work.data());
  } else {
    kiv_sparse *lu = kiv_sparse_create(n, z.colptr.data(), z.rowind.data());
    kiv_sparse *lum = kiv_sparse_create(n, z.colptr.data(), z.rowind.data());
    const auto nnz = static_cast<std::int64_t>(z.rowind.size());
    Vec work(static_cast<std::size_t>(kiv_work_sstfn_masst_sparse(n, nnz) + n), nan);
    code = kiv_run_sstfn_masst_sparse(&z.pass, &TridiagonalTimeMass::F, &TridiagonalTimeMass::FJ,
                                      &TridiagonalTimeMass::FT, &TridiagonalTimeMass::FM, fmt, lu, lum, &n, &hmin,
                                      &hmax, &eps, &pp, x.data(), &t0, &t_end, &h, work.data());
    kiv_sparse_destroy(lu);
    kiv_sparse_destroy(lum);
  }
  Vec xs;
  z.star(t_end, xs, dx, ddx);
  return {code, x, max_abs_diff(x, xs), t0, h};
}

struct TridiagonalCase {
  bool singular, with_derivative;
  double eps;
};
constexpr TridiagonalCase tridiagonal_cases[] = {
    {false, true, 1e-5}, {false, false, 1e-5}, {false, true, 1e-9},  {false, false, 1e-9},  // 1e-9: Rodas5P
    {true, true, 1e-5},  {true, false, 1e-5},  {true, true, 1e-9},   {true, false, 1e-9}};

std::string name_of(const TridiagonalCase &c) {
  return std::string(c.singular ? "singular" : "regular") + (c.with_derivative ? " FMT" : " differences") +
         " eps " + std::to_string(c.eps);
}

// M(t) banded and sparse: the known solution to within two tolerance units
// on every storage, the regular and the index-1 form.
TEST(TimeDependentMass, AKnownSolutionIsFollowedOnEveryStorage) {
  for (const TridiagonalCase &c : tridiagonal_cases)
    for (Storage s : storages) {
      SCOPED_TRACE(name_of(c) + " " + name_of(s));
      const TridiagonalOutcome o = run_tridiagonal(s, c.singular, c.with_derivative, c.eps);
      ASSERT_EQ(o.code, KIV_RUN_REACHED);
      EXPECT_LE(o.error, 2 * c.eps);
    }
}

// The banded and sparse forms take SSTFN_MASST's steps: the same end and
// state to rounding (the three LUs round differently).
TEST(TimeDependentMass, TheBandedAndSparseFormsAreTheDenseFormToRounding) {
  for (const TridiagonalCase &c : tridiagonal_cases) {
    const TridiagonalOutcome dense = run_tridiagonal(Storage::dense, c.singular, c.with_derivative, c.eps);
    ASSERT_EQ(dense.code, KIV_RUN_REACHED);
    for (Storage s : {Storage::band, Storage::sparse}) {
      SCOPED_TRACE(name_of(c) + " " + name_of(s));
      const TridiagonalOutcome o = run_tridiagonal(s, c.singular, c.with_derivative, c.eps);
      ASSERT_EQ(o.code, KIV_RUN_REACHED);
      EXPECT_EQ(o.t, dense.t);
      EXPECT_LE(max_abs_diff(o.x, dense.x), 1e-12);  // rounding, well below eps; |x| <= 1.1
      // The proposed step follows the measure, whose last bits at eps =
      // 1e-9 are a relative 1e-5 of it (measured up to 1.1e-5).
      EXPECT_NEAR(o.h, dense.h, 1e-4 * std::fabs(dense.h));
    }
  }
}

// The structured forms' work sizes, and what fails their calls: a band
// outside [0, N-1]; a null second handle, the first handle twice, or a second
// handle of another pattern.
TEST(TimeDependentMass, StructuredWorkSizesAndRefusals) {
  EXPECT_EQ(kiv_work_sstfn_masst_band(10, 1, 2), (8 + 12 + 23) * 10);
  EXPECT_EQ(kiv_work_sstfn_masst_band(10, 10, 0), -1);
  EXPECT_EQ(kiv_work_sstfn_masst_band(0, 0, 0), -1);
  EXPECT_EQ(kiv_work_sstfn_masst_sparse(10, 28), 6 * 28 + 17 * 10);
  EXPECT_EQ(kiv_work_sstfn_masst_sparse(10, -1), -1);

  TridiagonalTimeMass z(16, false, Storage::band);
  const kiv_int n = z.n;
  Vec x0, dx, ddx;
  z.star(0, x0, dx, ddx);
  double hmin = 0, hmax = 1, eps = 1e-6, pp = 1;
  Vec work(static_cast<std::size_t>(kiv_work_sstfn_masst_band(n, n - 1, n - 1)), 0.0);
  for (kiv_int ml : {-1, 16}) {
    SCOPED_TRACE("ml " + std::to_string(ml));
    const kiv_int mu = 1;
    double t0 = 0, h = 1e-3;
    kiv_int status = -1;
    Vec x = x0;
    SSTFN_MASST_BAND(&z.pass, &TridiagonalTimeMass::F, &TridiagonalTimeMass::FJ, nullptr, &TridiagonalTimeMass::FM,
                     nullptr, &ml, &mu, &n, &hmin, &hmax, &eps, &pp, x.data(), &t0, &h, work.data(), &status);
    EXPECT_EQ(status, KIV_STATUS_FAILED);
    EXPECT_EQ(x, x0);
  }

  z.storage = Storage::sparse;
  kiv_sparse *lu = kiv_sparse_create(n, z.colptr.data(), z.rowind.data());
  Index diagonal_start(n + 1), diagonal_row(n);
  for (kiv_int i = 0; i <= n; ++i) diagonal_start[i] = i;
  for (kiv_int i = 0; i < n; ++i) diagonal_row[i] = i;
  kiv_sparse *other = kiv_sparse_create(n, diagonal_start.data(), diagonal_row.data());
  for (kiv_sparse *lum : {static_cast<kiv_sparse *>(nullptr), lu, other}) {
    double t0 = 0, h = 1e-3;
    kiv_int status = -1;
    Vec x = x0;
    SSTFN_MASST_SPARSE(&z.pass, &TridiagonalTimeMass::F, &TridiagonalTimeMass::FJ, nullptr, &TridiagonalTimeMass::FM,
                       nullptr, lu, lum, &n, &hmin, &hmax, &eps, &pp, x.data(), &t0, &h, work.data(), &status);
    EXPECT_EQ(status, KIV_STATUS_FAILED);
    EXPECT_EQ(x, x0);
  }
  kiv_sparse_destroy(other);
  kiv_sparse_destroy(lu);
}

}  // namespace
}  // namespace kiv::test
