// SPDX-License-Identifier: BSD-3-Clause
// SSTFN_MASST and its banded and sparse forms: the Rosenbrock step for
// M(t) x' = f(t, x), M(t) by a callback in J's storage. Within a step from t0 the problem is the same as
//   M0 x' = S(t) f(t, x),   S(t) = (M0 + E) (M(t) + E)^-1,   M0 = M(t0),
// where E is the identity on the components whose row and column of M0 are
// both zero (the algebraic ones of a semi-explicit system; E = 0 for a
// regular M): for the differential part A(t) x_d' = f_d this is A0 x_d' =
// A0 A(t)^-1 f_d, the algebraic equations are left as they are. That is a
// problem with the constant mass matrix M0, which the step of SSTFN_MASS
// takes at the method's full order, with the Jacobian S(t0) J = J and the
// time derivative S'(t0) f + f_t = f_t - M'(t0) (M0 + E)^-1 f(t0, x0): the
// term that M's derivative brings. M'(t0) comes from FMT, or where FMT is
// null from a forward difference of FM over sqrt(eps_machine) max(|t0|, |h|)
// in the step's direction. Each stage at a time other than t0 factors
// M(t) + E (N^3/3) where M(t) differs from M0; a singular one makes the
// stage not finite, so the try is not usable. Where M(t) equals M0 and
// M'(t0) is zero the step is SSTFN_MASS's, bit for bit, whatever M's form. The zero rows and columns of M must be the same set at t0 (a
// semi-explicit form) and stay so over the step, else the call fails.
//
// The step is written once over the linear algebra of M(t) (Dense, Band,
// Sparse below), as the constant-mass entries share theirs with the plain ones.
//
// Work: M0 | the factors of M(t) + E | M'(t0) | pivots (N) | two vectors of N
// | SSTFN_MASS's work in that storage:
//   dense   M(t) N^2, factors N^2 (M(t) formed in them):      5N^2 + 17N
//   banded  M(t) (ML + MU + 1) N, M(t) again for FM, the
//           banded LU (2ML + MU + 1) N:                       (8ML + 6MU + 23) N
//   sparse  M(t) the nnz values of J's pattern, M(t) again
//           for FM, W's values (nnz + N) on a second handle
//           of the same pattern (the first keeps W's factors
//           across the stages), no pivots:                    6 nnz + 17 N
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "blas.h"
#include "control.h"
#include "kiv_engine.h"
#include "library.h"
#include "rodas.h"
#include "rosenbrock.h"
#include "sparse_lu.h"

namespace {

namespace blas = kiv::blas;

// The linear algebra of M(t) in each storage: where FM writes (mt), M(t) + E
// formed and factored from any matrix in that storage, its solve, and the
// products the frozen problem takes.
struct Dense {
  kiv_int n;
  double *lu;
  kiv_int *pivots;

  std::ptrdiff_t stored() const { return static_cast<std::ptrdiff_t>(n) * n; }
  double *mt() const { return lu; }  // M(t) is formed in the factors' place
  void prepare(double *) const {}  // FM writes every entry
  template <class Each>
  void entries(const double *m, Each &&each) const {  // each(row, column, value)
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int r = 0; r < n; ++r) each(r, c, m[r + c * static_cast<std::ptrdiff_t>(n)]);
  }
  bool factor(const double *m, const double *e) const {
    if (m != lu) blas::copy(stored(), m, lu);
    for (kiv_int i = 0; i < n; ++i) lu[i + i * static_cast<std::ptrdiff_t>(n)] += e[i];
    return blas::getrf(n, lu, pivots) == 0;
  }
  void solve(double *b) const { blas::getrs(n, 1, lu, pivots, b); }
  void product(const double *m, const double *in, double *out) const { blas::gemv(n, 1.0, m, in, 0.0, out); }
  // out <- out - D v; the factors are free by then
  void subtract_product(const double *d, const double *v, double *out) const {
    blas::gemv(n, -1.0, d, v, 1.0, out);
  }
};

struct Band {
  kiv_int n, ml, mu;
  double *m_of_t, *lu;  // (ml + mu + 1) N and (2 ml + mu + 1) N reals
  kiv_int *pivots;

  kiv_int rows() const { return ml + mu + 1; }
  std::ptrdiff_t stored() const { return static_cast<std::ptrdiff_t>(rows()) * n; }
  double *mt() const { return m_of_t; }
  void prepare(double *m) const {  // FM writes the band's entries only
    for (std::ptrdiff_t i = 0; i < stored(); ++i) m[i] = 0.0;
  }
  template <class Each>
  void entries(const double *m, Each &&each) const {
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int r = 0; r < rows(); ++r) {
        const kiv_int i = r - mu + c;
        if (i >= 0 && i < n) each(i, c, m[r + c * static_cast<std::ptrdiff_t>(rows())]);
      }
  }
  bool factor(const double *m, const double *e) const {
    const std::ptrdiff_t from = rows(), to = 2 * ml + mu + 1;
    for (kiv_int c = 0; c < n; ++c) {
      double *column = lu + c * to;
      for (kiv_int r = 0; r < ml; ++r) column[r] = 0.0;  // the fill of the pivoting
      for (kiv_int r = 0; r < rows(); ++r) column[ml + r] = m[r + c * from];
      column[ml + mu] += e[c];
    }
    return blas::gbtrf(n, ml, mu, lu, pivots) == 0;
  }
  void solve(double *b) const { blas::gbtrs(n, ml, mu, lu, pivots, b); }
  void product(const double *m, const double *in, double *out) const { blas::gbmv(n, ml, mu, m, in, out); }
  void subtract_product(const double *d, const double *v, double *out) const {
    blas::gbmv(n, ml, mu, d, v, lu);
    blas::axpy(n, -1.0, lu, out);
  }
};

struct Sparse {
  kiv_sparse *w_handle, *m_handle;  // W's (for the step, and J's pattern), M(t) + E's
  double *m_of_t, *w;                // the values of J's pattern and of M(t) + E's
  kiv_int n;

  std::ptrdiff_t stored() const { return kiv::sparse::jacobian_entries(*w_handle); }
  double *mt() const { return m_of_t; }
  void prepare(double *m) const {  // FM writes the pattern's entries of M only
    for (std::ptrdiff_t i = 0; i < stored(); ++i) m[i] = 0.0;
  }
  template <class Each>
  void entries(const double *m, Each &&each) const {
    const kiv_int *start = kiv::sparse::jacobian_starts(*w_handle), *row = kiv::sparse::jacobian_rows(*w_handle);
    for (kiv_int c = 0; c < n; ++c)
      for (kiv_int q = start[c]; q < start[c + 1]; ++q) each(row[q], c, m[q]);
  }
  bool factor(const double *m, const double *e) const { return kiv::sparse::factor_shifted(*m_handle, m, e, w); }
  void solve(double *b) const { kiv::sparse::solve(*m_handle, b); }
  void product(const double *m, const double *in, double *out) const {
    kiv::sparse::apply(*w_handle, m, in, out);
  }
  void subtract_product(const double *d, const double *v, double *out) const {
    kiv::sparse::apply(*w_handle, d, v, w);
    blas::axpy(n, -1.0, w, out);
  }
};

// The frozen problem's callbacks reach it through the pass-through
// reference, which is the address of its first member; the caller's
// callbacks get the caller's reference.
template <class A>
struct Frozen {
  kiv_int unused = 0;
  kiv_int *pass;
  kiv_fn_tx *f, *fj, *ft;
  kiv_fn_t *fm, *fmt;
  kiv_int n;
  double t0, h;
  double *m0, *derivative, *e, *v;
  A algebra;

  static Frozen &of(kiv_int *p) { return *reinterpret_cast<Frozen *>(p); }

  bool same_as_m0(const double *m) const {
    for (std::ptrdiff_t i = 0; i < algebra.stored(); ++i)
      if (m[i] != m0[i]) return false;
    return true;
  }
  void not_finite(double *out) const {
    for (kiv_int i = 0; i < n; ++i) out[i] = std::numeric_limits<double>::quiet_NaN();
  }
  // out <- (M0 + E) v
  void apply_m0(const double *in, double *out) const {
    algebra.product(m0, in, out);
    for (kiv_int i = 0; i < n; ++i) out[i] += e[i] * in[i];
  }
  void call_fm(const double *t, double *out) const {
    algebra.prepare(out);
    fm(pass, &n, t, out);
  }
};

template <class A>
void f_frozen(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
  const Frozen<A> &z = Frozen<A>::of(p);
  z.f(z.pass, n, t, x, out);
  if (*t == z.t0) return;  // S(t0) = I
  double *mt = z.algebra.mt();
  z.call_fm(t, mt);
  if (z.same_as_m0(mt)) return;  // M has not moved: S(t) = I
  if (!z.algebra.factor(mt, z.e)) return z.not_finite(out);
  z.algebra.solve(out);
  blas::copy(*n, out, z.v);
  z.apply_m0(z.v, out);
}

template <class A>
void fj_frozen(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
  const Frozen<A> &z = Frozen<A>::of(p);
  z.fj(z.pass, n, t, x, out);
}

// f_t - M'(t0) (M0 + E)^-1 f(t0, x0)
template <class A>
void ft_frozen(kiv_int *p, const kiv_int *n, const double *t, const double *x, double *out) {
  const Frozen<A> &z = Frozen<A>::of(p);
  const std::ptrdiff_t size = z.algebra.stored();
  if (z.ft) z.ft(z.pass, n, t, x, out);
  else
    for (kiv_int i = 0; i < *n; ++i) out[i] = 0.0;
  if (z.fmt) {
    z.algebra.prepare(z.derivative);
    z.fmt(z.pass, n, t, z.derivative);
  } else {
    const double step_size = std::sqrt(DBL_EPSILON) * std::fmax(std::fabs(*t), std::fabs(z.h));
    const double later = *t + std::copysign(step_size, z.h), step = later - *t;
    z.call_fm(&later, z.derivative);
    for (std::ptrdiff_t i = 0; i < size; ++i) z.derivative[i] = (z.derivative[i] - z.m0[i]) / step;
  }
  bool still = true;  // a constant M brings no term
  for (std::ptrdiff_t i = 0; i < size; ++i) still = still && z.derivative[i] == 0;
  if (still) return;
  z.f(z.pass, n, t, x, z.v);
  if (!z.algebra.factor(z.m0, z.e)) return z.not_finite(out);
  z.algebra.solve(z.v);
  z.algebra.subtract_product(z.derivative, z.v, out);
}

// The step from M0 = M(t0) in z's storage; m_step takes SSTFN_MASS's step
// in that storage over the frozen problem.
template <class A, class MassStep>
void step_frozen(Frozen<A> &z, double *t0, kiv_int *status, MassStep &&m_step) {
  z.call_fm(t0, z.m0);
  // E: the components whose row and column of M0 are both zero (v marks
  // the zero rows for now).
  for (kiv_int i = 0; i < z.n; ++i) z.e[i] = z.v[i] = 1;
  z.algebra.entries(z.m0, [&](kiv_int r, kiv_int c, double value) {
    if (value != 0) z.v[r] = z.e[c] = 0;
  });
  for (kiv_int i = 0; i < z.n; ++i)
    if (z.v[i] != z.e[i]) {
      *status = KIV_STATUS_FAILED;  // a zero row whose column is not zero, or the reverse
      return;
    }
  const kiv::rosenbrock::Problem problem{reinterpret_cast<kiv_int *>(&z), f_frozen<A>, fj_frozen<A>, ft_frozen<A>,
                                         nullptr, nullptr};
  m_step(problem);
}

template <class A>
void connect(Frozen<A> &z, kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
             kiv_int n, double t0, double h) {
  z.pass = pass;
  z.f = f, z.fj = fj, z.ft = ft, z.fm = fm, z.fmt = fmt;
  z.n = n;
  z.t0 = t0;
  z.h = h;
}

// The two handles of the sparse form share one pattern.
bool same_pattern(const kiv_sparse &a, const kiv_sparse &b) {
  const kiv_int n = kiv::sparse::order(a);
  if (kiv::sparse::order(b) != n || kiv::sparse::jacobian_entries(b) != kiv::sparse::jacobian_entries(a))
    return false;
  const kiv_int *sa = kiv::sparse::jacobian_starts(a), *sb = kiv::sparse::jacobian_starts(b);
  const kiv_int *ra = kiv::sparse::jacobian_rows(a), *rb = kiv::sparse::jacobian_rows(b);
  for (kiv_int c = 0; c <= n; ++c)
    if (sa[c] != sb[c]) return false;
  for (kiv_int q = 0; q < sa[n]; ++q)
    if (ra[q] != rb[q]) return false;
  return true;
}

int64_t work_band_masst(int64_t n, int64_t ml, int64_t mu) {
  if (n < 1 || ml < 0 || mu < 0 || ml >= n || mu >= n) return -1;
  if (n > INT64_MAX / 16) return -1;
  const int64_t rows = 8 * ml + 6 * mu + 23;  // below 14 N + 23
  if (rows > INT64_MAX / n) return -1;
  return rows * n;
}

int64_t work_sparse_masst(int64_t n, int64_t nnz) {
  if (n < 1 || nnz < 0 || n > INT64_MAX / 64 || nnz > (INT64_MAX - 17 * n) / 6) return -1;
  return 6 * nnz + 17 * n;
}

}  // namespace

extern "C" void SSTFN_MASST(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm, kiv_fn_t *fmt,
                            const kiv_int *n, const double *hmin, const double *hmax, const double *eps,
                            const double *p, double *x, double *t0, double *h, double *work, kiv_int *status) {
  if (kiv::control::outside_domain(*n, status)) return;
  *status = KIV_STATUS_OK;
  if (*h == 0) return;
  const std::ptrdiff_t nn = static_cast<std::ptrdiff_t>(*n) * *n;
  Frozen<Dense> z;
  connect(z, pass, f, fj, ft, fm, fmt, *n, *t0, *h);
  z.m0 = work;
  z.algebra = Dense{*n, work + nn, reinterpret_cast<kiv_int *>(work + 3 * nn)};
  z.derivative = work + 2 * nn;
  z.e = work + 3 * nn + *n;
  z.v = z.e + *n;
  step_frozen(z, t0, status, [&](const kiv::rosenbrock::Problem &problem) {
    kiv::rosenbrock::step_mass(kiv::rosenbrock::table_for(*eps), problem, z.m0, *n, *hmin, *hmax, *eps, *p, x, t0,
                               h, work + 3 * nn + 3 * *n, status);
  });
}

extern "C" void SSTFN_MASST_BAND(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm,
                                 kiv_fn_t *fmt, const kiv_int *ml, const kiv_int *mu, const kiv_int *n,
                                 const double *hmin, const double *hmax, const double *eps, const double *p,
                                 double *x, double *t0, double *h, double *work, kiv_int *status) {
  if (kiv::control::outside_domain(*n, status)) return;
  if (*ml < 0 || *mu < 0 || *ml >= *n || *mu >= *n) {
    *status = KIV_STATUS_FAILED;
    return;
  }
  *status = KIV_STATUS_OK;
  if (*h == 0) return;
  const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(*ml + *mu + 1) * *n,
                       factors = static_cast<std::ptrdiff_t>(2 * *ml + *mu + 1) * *n;
  Frozen<Band> z;
  connect(z, pass, f, fj, ft, fm, fmt, *n, *t0, *h);
  z.m0 = work;
  z.algebra = Band{*n, *ml, *mu, work + b, work + 3 * b, reinterpret_cast<kiv_int *>(work + 3 * b + factors)};
  z.derivative = work + 2 * b;
  z.e = work + 3 * b + factors + *n;
  z.v = z.e + *n;
  step_frozen(z, t0, status, [&](const kiv::rosenbrock::Problem &problem) {
    kiv::rosenbrock::step_mass_band(kiv::rosenbrock::table_for(*eps), problem, z.m0, *ml, *mu, *n, *hmin, *hmax,
                                    *eps, *p, x, t0, h, z.v + *n, status);
  });
}

extern "C" void SSTFN_MASST_SPARSE(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm,
                                   kiv_fn_t *fmt, kiv_sparse *lu, kiv_sparse *lum, const kiv_int *n,
                                   const double *hmin, const double *hmax, const double *eps, const double *p,
                                   double *x, double *t0, double *h, double *work, kiv_int *status) {
  if (kiv::control::outside_domain(*n, status)) return;
  if (!lu || !lum || lu == lum || kiv::sparse::order(*lu) != *n || !same_pattern(*lu, *lum)) {
    *status = KIV_STATUS_FAILED;
    return;
  }
  *status = KIV_STATUS_OK;
  if (*h == 0) return;
  const std::ptrdiff_t nnz = kiv::sparse::jacobian_entries(*lu);
  Frozen<Sparse> z;
  connect(z, pass, f, fj, ft, fm, fmt, *n, *t0, *h);
  z.m0 = work;
  z.algebra = Sparse{lu, lum, work + nnz, work + 3 * nnz, *n};
  z.derivative = work + 2 * nnz;
  z.e = work + 4 * nnz + *n;  // W's values take at most nnz + N
  z.v = z.e + *n;
  step_frozen(z, t0, status, [&](const kiv::rosenbrock::Problem &problem) {
    kiv::rosenbrock::step_mass_sparse(kiv::rosenbrock::table_for(*eps), problem, z.m0, lu, *n, *hmin, *hmax, *eps,
                                      *p, x, t0, h, z.v + *n, status);
  });
}

extern "C" int64_t kiv_work_sstfn_masst(int64_t n) { return kiv::library::work_squares(n, 5, 17); }
extern "C" int64_t kiv_work_sstfn_masst_band(int64_t n, int64_t ml, int64_t mu) {
  return work_band_masst(n, ml, mu);
}
extern "C" int64_t kiv_work_sstfn_masst_sparse(int64_t n, int64_t nnz) { return work_sparse_masst(n, nnz); }

extern "C" kiv_int kiv_run_sstfn_masst(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft, kiv_fn_t *fm,
                                       kiv_fn_t *fmt, const kiv_int *n, const double *hmin, const double *hmax,
                                       const double *eps, const double *p, double *x, double *t0, const double *t,
                                       double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, kiv_work_sstfn_masst(*n),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SSTFN_MASST(pass, f, fj, ft, fm, fmt, n, &floor, &cap, eps, p, x, &at, &step, work,
                                         &status);
                           });
}

extern "C" kiv_int kiv_run_sstfn_masst_band(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                                            kiv_fn_t *fm, kiv_fn_t *fmt, const kiv_int *ml, const kiv_int *mu,
                                            const kiv_int *n, const double *hmin, const double *hmax,
                                            const double *eps, const double *p, double *x, double *t0,
                                            const double *t, double *h, double *work) {
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work,
                           kiv_work_sstfn_masst_band(*n, *ml, *mu),
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SSTFN_MASST_BAND(pass, f, fj, ft, fm, fmt, ml, mu, n, &floor, &cap, eps, p, x, &at,
                                              &step, work, &status);
                           });
}

extern "C" kiv_int kiv_run_sstfn_masst_sparse(kiv_int *pass, kiv_fn_tx *f, kiv_fn_tx *fj, kiv_fn_tx *ft,
                                              kiv_fn_t *fm, kiv_fn_t *fmt, kiv_sparse *lu, kiv_sparse *lum,
                                              const kiv_int *n, const double *hmin, const double *hmax,
                                              const double *eps, const double *p, double *x, double *t0,
                                              const double *t, double *h, double *work) {
  const int64_t size =
      lu && kiv::sparse::order(*lu) == *n ? work_sparse_masst(*n, kiv::sparse::jacobian_entries(*lu)) : -1;
  return kiv::library::run(pass, *n, *hmin, *hmax, *eps, *p, x, t0, *t, h, work, size,
                           [&](const double &floor, const double &cap, double &at, double &step, kiv_int &status) {
                             SSTFN_MASST_SPARSE(pass, f, fj, ft, fm, fmt, lu, lum, n, &floor, &cap, eps, p, x, &at,
                                                &step, work, &status);
                           });
}
