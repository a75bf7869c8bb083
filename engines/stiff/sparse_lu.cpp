// SPDX-License-Identifier: BSD-3-Clause
// kiv_sparse: the pattern handle of the sparse entries and its KLU
// factorisation (sparse_lu.h). The _em64t_ilp64 flavour calls KLU's
// 64-bit-index routines (klu_l_*), the _ia32 flavour its int ones (klu_*):
// both take the engine integer as it is.
#include "sparse_lu.h"

#include <suitesparse/klu.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <type_traits>
#include <vector>

#include "kiv_engine.h"

namespace {

#if defined(KIV_FLAVOUR_ILP64)
using Common = klu_l_common;
using Symbolic = klu_l_symbolic;
using Numeric = klu_l_numeric;
static_assert(std::is_same_v<SuiteSparse_long, kiv_int>, "klu_l_* take the engine integer");
inline void defaults(Common *c) { klu_l_defaults(c); }
inline Symbolic *analyze(kiv_int n, kiv_int *p, kiv_int *i, Common *c) { return klu_l_analyze(n, p, i, c); }
inline Numeric *full(kiv_int *p, kiv_int *i, double *x, Symbolic *s, Common *c) {
  return klu_l_factor(p, i, x, s, c);
}
inline bool refactor(kiv_int *p, kiv_int *i, double *x, Symbolic *s, Numeric *f, Common *c) {
  return klu_l_refactor(p, i, x, s, f, c) != 0;
}
inline void rcond(Symbolic *s, Numeric *f, Common *c) { klu_l_rcond(s, f, c); }
inline void solve_one(Symbolic *s, Numeric *f, kiv_int n, double *b, Common *c) { klu_l_solve(s, f, n, 1, b, c); }
inline void free_numeric(Numeric **f, Common *c) { klu_l_free_numeric(f, c); }
inline void free_symbolic(Symbolic **s, Common *c) { klu_l_free_symbolic(s, c); }
#else
using Common = klu_common;
using Symbolic = klu_symbolic;
using Numeric = klu_numeric;
static_assert(std::is_same_v<int, kiv_int>, "klu_* take the engine integer");
inline void defaults(Common *c) { klu_defaults(c); }
inline Symbolic *analyze(kiv_int n, kiv_int *p, kiv_int *i, Common *c) { return klu_analyze(n, p, i, c); }
inline Numeric *full(kiv_int *p, kiv_int *i, double *x, Symbolic *s, Common *c) {
  return klu_factor(p, i, x, s, c);
}
inline bool refactor(kiv_int *p, kiv_int *i, double *x, Symbolic *s, Numeric *f, Common *c) {
  return klu_refactor(p, i, x, s, f, c) != 0;
}
inline void rcond(Symbolic *s, Numeric *f, Common *c) { klu_rcond(s, f, c); }
inline void solve_one(Symbolic *s, Numeric *f, kiv_int n, double *b, Common *c) { klu_solve(s, f, n, 1, b, c); }
inline void free_numeric(Numeric **f, Common *c) { klu_free_numeric(f, c); }
inline void free_symbolic(Symbolic **s, Common *c) { klu_free_symbolic(s, c); }
#endif

// A refactorisation whose reciprocal condition estimate (the smallest over
// the largest pivot magnitude) has fallen this far below the last full
// factorisation's has pivots that no longer suit W: factor afresh.
inline constexpr double degraded_below = 1e-3;

}  // namespace

struct kiv_sparse {
  kiv_int n = 0, nnz_j = 0, nnz_w = 0;
  std::vector<kiv_int> j_start, j_row;     // J's pattern, compressed columns
  std::vector<kiv_int> w_start, w_row;     // W's: J's and the diagonal
  std::vector<kiv_int> j_in_w, diagonal;   // where J's entries and the diagonal lie in W
  Common common{};
  Symbolic *symbolic = nullptr;
  Numeric *numeric = nullptr;
  // The solve's: its vector in KLU's order, and the reciprocals of the
  // last factors' diagonal of U; whether it has matched klu_solve (below),
  // and the two vectors of that check.
  std::vector<double> x, inverse_diagonal, probe_klu, probe_own;
  bool own_solve = false;
  double fresh_rcond = 0;
  std::int64_t analyses = 0, factorisations = 0, refactorisations = 0;

  ~kiv_sparse() {
    if (numeric) free_numeric(&numeric, &common);
    if (symbolic) free_symbolic(&symbolic, &common);
  }
};

namespace {

// colptr[0] = 0, nondecreasing; rows within [0, n), increasing in a column.
bool valid_pattern(kiv_int n, const kiv_int *colptr, const kiv_int *rowind) {
  if (n < 1 || !colptr || colptr[0] != 0) return false;
  for (kiv_int c = 0; c < n; ++c) {
    if (colptr[c + 1] < colptr[c]) return false;
    for (kiv_int p = colptr[c]; p < colptr[c + 1]; ++p)
      if (rowind[p] < 0 || rowind[p] >= n || (p > colptr[c] && rowind[p] <= rowind[p - 1])) return false;
  }
  return colptr[n] == 0 || rowind;
}

void build(kiv_sparse &s, kiv_int n, const kiv_int *colptr, const kiv_int *rowind) {
  s.n = n;
  s.nnz_j = colptr[n];
  s.j_start.assign(colptr, colptr + n + 1);
  s.j_row.assign(rowind, rowind + s.nnz_j);
  s.j_in_w.resize(s.nnz_j);
  s.diagonal.resize(n);
  s.w_start.resize(n + 1);
  s.w_row.reserve(s.nnz_j + n);
  s.w_start[0] = 0;
  for (kiv_int c = 0; c < n; ++c) {
    bool placed = false;
    for (kiv_int p = colptr[c]; p < colptr[c + 1]; ++p) {
      if (!placed && rowind[p] >= c) {
        if (rowind[p] > c) s.w_row.push_back(c);
        s.diagonal[c] = static_cast<kiv_int>(s.w_row.size()) - (rowind[p] > c ? 1 : 0);
        placed = true;
      }
      s.j_in_w[p] = static_cast<kiv_int>(s.w_row.size());
      s.w_row.push_back(rowind[p]);
    }
    if (!placed) {
      s.diagonal[c] = static_cast<kiv_int>(s.w_row.size());
      s.w_row.push_back(c);
    }
    s.w_start[c + 1] = static_cast<kiv_int>(s.w_row.size());
  }
  s.nnz_w = s.w_start[n];
  s.x.resize(n);
  s.inverse_diagonal.resize(n);
  s.probe_klu.resize(n);
  s.probe_own.resize(n);
}

// After a factorisation: the reciprocals the solve multiplies by.
void take_reciprocals(kiv_sparse &lu) {
  const double *diagonal = static_cast<const double *>(lu.numeric->Udiag);
  for (kiv_int k = 0; k < lu.n; ++k) lu.inverse_diagonal[k] = 1.0 / diagonal[k];
}

}  // namespace

extern "C" kiv_sparse *kiv_sparse_create(kiv_int n, const kiv_int *colptr, const kiv_int *rowind) {
  if (!valid_pattern(n, colptr, rowind)) return nullptr;
  kiv_sparse *s = new (std::nothrow) kiv_sparse;
  if (!s) return nullptr;
  try {
    build(*s, n, colptr, rowind);
  } catch (const std::exception &) {  // out of memory, or a pattern beyond what a vector holds
    delete s;
    return nullptr;
  }
  defaults(&s->common);
  s->symbolic = analyze(n, s->w_start.data(), s->w_row.data(), &s->common);
  if (!s->symbolic) {
    delete s;
    return nullptr;
  }
  s->analyses = 1;
  return s;
}

extern "C" void kiv_sparse_destroy(kiv_sparse *lu) { delete lu; }

extern "C" void kiv_sparse_counts(const kiv_sparse *lu, int64_t *counts) {
  counts[0] = lu ? lu->analyses : 0;
  counts[1] = lu ? lu->factorisations : 0;
  counts[2] = lu ? lu->refactorisations : 0;
}

namespace kiv::sparse {

bool factor_formed(kiv_sparse &lu, double *w);
void own_solve(kiv_sparse &lu, double *b);
void probe(kiv_sparse &lu);

kiv_int jacobian_entries(const kiv_sparse &lu) { return lu.nnz_j; }
kiv_int matrix_entries(const kiv_sparse &lu) { return lu.nnz_w; }
kiv_int order(const kiv_sparse &lu) { return lu.n; }
const kiv_int *jacobian_starts(const kiv_sparse &lu) { return lu.j_start.data(); }
const kiv_int *jacobian_rows(const kiv_sparse &lu) { return lu.j_row.data(); }

bool factor(kiv_sparse &lu, const double *j, double *w, double d) {
  // W = -J, then the diagonal plus d, in the order the dense form takes.
  for (kiv_int p = 0; p < lu.nnz_w; ++p) w[p] = 0.0;
  for (kiv_int p = 0; p < lu.nnz_j; ++p) w[lu.j_in_w[p]] = -j[p];
  for (kiv_int c = 0; c < lu.n; ++c) w[lu.diagonal[c]] += d;
  return factor_formed(lu, w);
}

bool factor_mass(kiv_sparse &lu, const double *j, const double *mv, double *w, double d) {
  for (kiv_int p = 0; p < lu.nnz_w; ++p) w[p] = 0.0;
  for (kiv_int p = 0; p < lu.nnz_j; ++p) w[lu.j_in_w[p]] = d * mv[p] - j[p];
  return factor_formed(lu, w);
}

bool factor_algebraic(kiv_sparse &lu, const double *j, const double *algebraic, double *w) {
  for (kiv_int p = 0; p < lu.nnz_w; ++p) w[p] = 0.0;
  for (kiv_int p = 0; p < lu.nnz_j; ++p)
    if (algebraic[lu.j_row[p]] != 0) w[lu.j_in_w[p]] = -j[p];
  for (kiv_int c = 0; c < lu.n; ++c)
    if (algebraic[c] == 0) w[lu.diagonal[c]] += 1.0;
  return factor_formed(lu, w);
}

bool factor_shifted(kiv_sparse &lu, const double *mv, const double *e, double *w) {
  for (kiv_int p = 0; p < lu.nnz_w; ++p) w[p] = 0.0;
  for (kiv_int p = 0; p < lu.nnz_j; ++p) w[lu.j_in_w[p]] = mv[p];
  for (kiv_int c = 0; c < lu.n; ++c) w[lu.diagonal[c]] += e[c];
  return factor_formed(lu, w);
}

// W's values formed in w: factor them.
bool factor_formed(kiv_sparse &lu, double *w) {
  kiv_int *start = lu.w_start.data(), *row = lu.w_row.data();

  if (lu.numeric) {
    if (refactor(start, row, w, lu.symbolic, lu.numeric, &lu.common) && lu.common.status == KLU_OK) {
      rcond(lu.symbolic, lu.numeric, &lu.common);
      if (!(lu.common.rcond < degraded_below * lu.fresh_rcond)) {
        ++lu.refactorisations;
        take_reciprocals(lu);
        return true;
      }
    }
    free_numeric(&lu.numeric, &lu.common);
  }
  ++lu.factorisations;
  lu.numeric = full(start, row, w, lu.symbolic, &lu.common);
  if (!lu.numeric || lu.common.status != KLU_OK) {
    if (lu.numeric) free_numeric(&lu.numeric, &lu.common);
    return false;
  }
  rcond(lu.symbolic, lu.numeric, &lu.common);
  lu.fresh_rcond = lu.common.rcond;
  take_reciprocals(lu);
  if (!lu.own_solve) probe(lu);
  return true;
}

// klu_solve's steps over KLU's factors as klu.h describes them (each block's
// columns of L without the unit diagonal and of U without its diagonal,
// packed as a column's row indices, then its values from the next whole
// double; the off-diagonal blocks in compressed columns; the row scales in
// pivot order), with products by the reciprocals of U's diagonal where
// klu_solve divides inside a block. A banded W's solve is a chain of
// dependent operations, one a column, that a division lengthens threefold
// (bench/sparse/README.md: profile_solve.sh, the Brusselator's W). A
// block of one component divides, as klu_solve and the dense LU do, so that
// a diagonal W's solve is theirs to the bit.
void own_solve(kiv_sparse &lu, double *b) {
  const Numeric &f = *lu.numeric;
  const Symbolic &sym = *lu.symbolic;
  const kiv_int n = lu.n;
  double *const x = lu.x.data();
  const double *const inverse_diagonal = lu.inverse_diagonal.data();
  const double *const rs = f.Rs;
  for (kiv_int k = 0; k < n; ++k) x[k] = rs ? b[f.Pnum[k]] / rs[k] : b[f.Pnum[k]];
  auto units = [](kiv_int len) {
    return static_cast<kiv_int>((sizeof(kiv_int) * static_cast<std::size_t>(len) + sizeof(double) - 1) /
                                sizeof(double));
  };
  for (kiv_int block = sym.nblocks - 1; block >= 0; --block) {
    const kiv_int k1 = sym.R[block], k2 = sym.R[block + 1];
    if (k2 - k1 == 1) {
      x[k1] /= static_cast<const double *>(f.Udiag)[k1];
    } else {
      // The block's own rows, numbered from its first.
      const double *const packed = static_cast<const double *>(f.LUbx[block]);
      double *const xb = x + k1;
      for (kiv_int k = k1; k < k2; ++k) {
        const double *at = packed + f.Lip[k];
        const kiv_int len = f.Llen[k];
        const kiv_int *rows = reinterpret_cast<const kiv_int *>(at);
        const double *values = at + units(len);
        const double xk = xb[k - k1];
        for (kiv_int p = 0; p < len; ++p) xb[rows[p]] -= values[p] * xk;
      }
      for (kiv_int k = k2 - 1; k >= k1; --k) {
        const double *at = packed + f.Uip[k];
        const kiv_int len = f.Ulen[k];
        const kiv_int *rows = reinterpret_cast<const kiv_int *>(at);
        const double *values = at + units(len);
        const double xk = xb[k - k1] * inverse_diagonal[k];
        xb[k - k1] = xk;
        for (kiv_int p = 0; p < len; ++p) xb[rows[p]] -= values[p] * xk;
      }
    }
    if (block > 0) {
      const double *const off = static_cast<const double *>(f.Offx);
      for (kiv_int k = k1; k < k2; ++k) {
        const double xk = x[k];
        for (kiv_int p = f.Offp[k]; p < f.Offp[k + 1]; ++p) x[f.Offi[p]] -= off[p] * xk;
      }
    }
  }
  for (kiv_int k = 0; k < n; ++k) b[sym.Q[k]] = x[k];
}

// After a full factorisation, until it has matched once: the own solve
// against klu_solve on one vector, so that a KLU whose factors are laid out
// otherwise than klu.h describes is called as it is instead (a W too badly
// conditioned for the comparison is tried again at the next one).
void probe(kiv_sparse &lu) {
  double *const by_klu = lu.probe_klu.data(), *const by_own = lu.probe_own.data();
  for (kiv_int k = 0; k < lu.n; ++k) by_klu[k] = by_own[k] = 1.0 + static_cast<double>(k % 7);
  solve_one(lu.symbolic, lu.numeric, lu.n, by_klu, &lu.common);
  own_solve(lu, by_own);
  double largest = 0;
  for (kiv_int k = 0; k < lu.n; ++k) largest = std::fmax(largest, std::fabs(by_klu[k]));
  bool same = std::isfinite(largest);
  for (kiv_int k = 0; k < lu.n && same; ++k) same = std::fabs(by_klu[k] - by_own[k]) <= 1e-8 * largest;
  lu.own_solve = same;
}

bool solves_over_factors(const kiv_sparse &lu) { return lu.own_solve; }

void solve(kiv_sparse &lu, double *b) {
  if (lu.own_solve)
    own_solve(lu, b);
  else
    solve_one(lu.symbolic, lu.numeric, lu.n, b, &lu.common);
}

void apply(const kiv_sparse &lu, const double *j, const double *v, double *out) {
  for (kiv_int i = 0; i < lu.n; ++i) out[i] = 0.0;
  for (kiv_int c = 0; c < lu.n; ++c) {
    const double vc = v[c];
    for (kiv_int p = lu.j_start[c]; p < lu.j_start[c + 1]; ++p) out[lu.j_row[p]] += j[p] * vc;
  }
}

}  // namespace kiv::sparse
