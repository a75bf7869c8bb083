// SPDX-License-Identifier: BSD-3-Clause
#include "mass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "bridge.h"
#include "messages.h"
#include "run.h"
#include "solve.h"
#include "structure.h"

namespace ivp::driver {

namespace {

constexpr std::size_t outside = static_cast<std::size_t>(-1);

// The most algebraic components whose slopes come from a dense LU of their
// block of J at every point of a step's output: cheap beside the step.
constexpr std::size_t most_algebraic = 64;

Solver solver_of(const Solve &solve) { return solve.structure ? solve.structure->solver : Solver::dense; }

// Where M(i, j) goes in W's storage (J's), `outside` where it has no place.
std::size_t mass_slot(const Solve &solve, std::size_t i, std::size_t j) {
  switch (solver_of(solve)) {
    case Solver::dense: return i + j * solve.n;
    case Solver::banded: {
      const Structure &st = *solve.structure;
      const auto d = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(j);
      if (d > st.ml || -d > st.mu) return outside;
      return static_cast<std::size_t>(st.mu + d) + j * static_cast<std::size_t>(st.ml + st.mu + 1);
    }
    case Solver::sparse: {
      const std::size_t *first = solve.rows + solve.starts[j], *last = solve.rows + solve.starts[j + 1];
      const std::size_t *at = std::lower_bound(first, last, i);
      return at != last && *at == i ? static_cast<std::size_t>(at - solve.rows) : outside;
    }
  }
  return outside;
}

// The row of each slot of column j's part of the storage, as visit(slot, i).
template <class Visit>
void slots_of_column(const Solve &solve, std::size_t j, Visit &&visit) {
  const std::size_t n = solve.n;
  switch (solver_of(solve)) {
    case Solver::dense:
      for (std::size_t i = 0; i < n; ++i) visit(i + j * n, i);
      return;
    case Solver::banded: {
      const Structure &st = *solve.structure;
      const auto rows = static_cast<std::int64_t>(st.ml + st.mu + 1);
      for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t i = r - st.mu + static_cast<std::int64_t>(j);
        if (i >= 0 && i < static_cast<std::int64_t>(n))
          visit(static_cast<std::size_t>(r) + j * static_cast<std::size_t>(rows), static_cast<std::size_t>(i));
      }
      return;
    }
    case Solver::sparse:
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) visit(k, solve.rows[k]);
      return;
  }
}

void place(const Solve &solve, double *storage, std::size_t i, std::size_t j, double v) {
  if (v == 0) return;
  const std::size_t at = mass_slot(solve, i, j);
  if (at == outside)
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, "mass",
                    "a matrix whose nonzeros lie in W's storage (the pattern must hold them)");
  storage[at] = v;
}

// M in the current scale: diag(1 ./ s) M diag(s).
void scale_mass(Solve &solve, Mass &m) {
  const std::size_t n = solve.n;
  if (std::memcmp(m.s_used, solve.s, n * sizeof(double)) == 0) return;
  std::memcpy(m.s_used, solve.s, n * sizeof(double));
  for (std::size_t j = 0; j < n; ++j)
    slots_of_column(solve, j, [&](std::size_t k, std::size_t i) { m.scaled[k] = m.given[k] * (solve.s[j] / solve.s[i]); });
}

Solve &solve_of_pass(kiv_int *pass) { return reinterpret_cast<Solve &>(call_of(pass)); }

// M(t)'s entries, scaled, into W's storage; the first nonzero outside it
// kept for the message.
struct MassScatter {
  Solve *solve;
  double *out;
  bool outside = false;
  std::size_t oi = 0, oj = 0;
  double value = 0;
};

void scatter_mass(void *context, std::size_t i, std::size_t j, double v) {
  MassScatter &sc = *static_cast<MassScatter *>(context);
  const Solve &solve = *sc.solve;
  if (i >= solve.n || j >= solve.n || v == 0) return;
  const std::size_t at = mass_slot(solve, i, j);
  if (at == outside) {
    if (!sc.outside) sc.outside = true, sc.oi = i, sc.oj = j, sc.value = v;
    return;
  }
  sc.out[at] = solve.scaled ? v * (solve.s[j] / solve.s[i]) : v;
}

// M(t) for SSTFN_MASST and its forms: the user's function, its result
// checked, scaled; a banded or sparse W's storage is read entry by entry
// (M(t) full or sparse; the engine has zeroed the storage).
void mass_of_time(kiv_int *pass, const kiv_int *, const double *t, double *out) {
  Solve &solve = solve_of_pass(pass);
  Function &fn = solve.mass->fn;
  const std::size_t n = solve.n;
  const bool dense = solver_of(solve) == Solver::dense;
  MassScatter sc{&solve, out};
  host::Output result{dense ? host::Output::matrix : host::Output::entries, n, n, dense ? out : nullptr};
  if (!dense) {
    result.entry = scatter_mass;
    result.entry_context = &sc;
  }
  host::call(fn, {t, 1, nullptr, n, 1, nullptr}, 1, &result);
  ++fn.count;
  if (result.fit == host::Output::unfit) {
    char what[64];
    std::snprintf(what, sizeof what, msg::solve::want_matrix, n, n);
    refuse("ivp:solve:result", msg::solve::result, fn.label, what, *t, result.described);
  }
  if (result.fit == host::Output::complex) refuse("ivp:solve:result", msg::solve::complex_result, fn.label, *t);
  if (sc.outside)
    refuse("ivp:solve:result", msg::solve::outside_pattern, fn.label, sc.oi + 1, sc.oj + 1, sc.value, *t,
           solve.structure->from_jpattern ? "JPattern and Mass at t0" : "the Jacobian's structure and Mass at t0");
  if (!dense || !solve.scaled) return;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) out[i + j * n] *= solve.s[j] / solve.s[i];
}

// A(i, j) of an N-by-N matrix in LAPACK's band storage for its LU: ML
// subdiagonals, MU + ML superdiagonals (the LU's fill), column by column.
struct Band {
  double *a;
  std::size_t n, ml, mu;
  std::size_t rows() const { return 2 * ml + mu + 1; }
  double &operator()(std::size_t i, std::size_t j) const { return a[ml + mu + i - j + j * rows()]; }
};

// The LU of a band matrix with partial pivoting (the algorithm of LAPACK's
// dgbtf2, rows interchanged within the band): false where a pivot is at
// most `small`.
bool band_factor(const Band &b, std::size_t *pivots, double small) {
  const std::size_t n = b.n;
  std::size_t last = 0;  // the last column the interchanges have reached
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t below = std::min(b.ml, n - 1 - j);
    std::size_t p = 0;
    for (std::size_t r = 1; r <= below; ++r)
      if (std::fabs(b(j + r, j)) > std::fabs(b(j + p, j))) p = r;
    pivots[j] = j + p;
    if (!(std::fabs(b(j + p, j)) > small)) return false;
    last = std::max(last, std::min(j + b.mu + p, n - 1));
    if (p != 0)
      for (std::size_t c = j; c <= last; ++c) std::swap(b(j, c), b(j + p, c));
    const double pivot = b(j, j);
    for (std::size_t r = 1; r <= below; ++r) b(j + r, j) /= pivot;
    for (std::size_t c = j + 1; c <= last; ++c) {
      const double a = b(j, c);
      if (a != 0)
        for (std::size_t r = 1; r <= below; ++r) b(j + r, c) -= b(j + r, j) * a;
    }
  }
  return true;
}

// Solves A x = v in place with band_factor's LU.
void band_solve(const Band &b, const std::size_t *pivots, double *v) {
  const std::size_t n = b.n, kv = b.ml + b.mu;
  for (std::size_t j = 0; j < n; ++j) {
    if (pivots[j] != j) std::swap(v[j], v[pivots[j]]);
    const std::size_t below = std::min(b.ml, n - 1 - j);
    for (std::size_t r = 1; r <= below; ++r) v[j + r] -= b(j + r, j) * v[j];
  }
  for (std::size_t j = n; j-- > 0;) {
    v[j] /= b(j, j);
    for (std::size_t i = j > kv ? j - kv : 0; i < j; ++i) v[i] -= b(i, j) * v[j];
  }
}

// The LU of M + E for the slopes between steps (Mass::band), when M is
// diag(M_d, 0) up to the order of the components and its band's LU takes
// no more memory than a few copies of M in W's storage.
void factor_mass(Solve &solve, Mass &m, Blocks &blocks) {
  const std::size_t n = solve.n;
  bool *const row_used = blocks.take<bool>(n);
  bool *const column_used = blocks.take<bool>(n);
  std::size_t ml = 0, mu = 0;
  double largest = 0;
  for (std::size_t j = 0; j < n; ++j)
    slots_of_column(solve, j, [&](std::size_t k, std::size_t i) {
      if (m.given[k] == 0) return;
      row_used[i] = column_used[j] = true;
      ml = std::max(ml, i > j ? i - j : 0);
      mu = std::max(mu, j > i ? j - i : 0);
      largest = std::fmax(largest, std::fabs(m.given[k]));
    });
  for (std::size_t i = 0; i < n; ++i)
    if (row_used[i] != column_used[i]) return;
  if ((2 * ml + mu + 1) * n > 3 * m.size + 4 * n) return;
  const Band b{blocks.take<double>((2 * ml + mu + 1) * n), n, ml, mu};
  for (std::size_t j = 0; j < n; ++j) {
    slots_of_column(solve, j, [&](std::size_t k, std::size_t i) {
      if (m.given[k] != 0) b(i, j) = m.given[k];
    });
    if (!column_used[j]) b(j, j) = 1;
  }
  std::size_t *const pivots = blocks.take<std::size_t>(n);
  if (!band_factor(b, pivots, 64 * std::numeric_limits<double>::epsilon() * largest)) return;
  std::size_t na = 0;
  for (std::size_t i = 0; i < n; ++i) {
    row_used[i] = !column_used[i];
    na += row_used[i];
  }
  const bool derived = na > 0 && na <= most_algebraic;
  m.solved = blocks.take<double>(derived ? n + na : n);
  m.band = b.a;
  m.pivots = pivots;
  m.ml = ml;
  m.mu = mu;
  m.algebraic = row_used;
  if (!derived) return;
  m.place = blocks.take<std::size_t>(n);
  for (std::size_t i = 0, k = 0; i < n; ++i) m.place[i] = m.algebraic[i] ? k++ : outside;
  m.na = na;
  m.jaa = blocks.take<double>(na * na);
}

// x_a' from J_aa x_a' = -J_ad x_d' (x_d' in m.solved, scaled; J scaled in
// W's storage), into m.solved's algebraic places; false where J_aa's LU
// is not usable.
bool algebraic_slopes(const Solve &solve, const Mass &m, const double *jacobian) {
  const std::size_t n = solve.n, na = m.na;
  double *const g = m.jaa;
  double *const r = m.solved + n;  // na reals beyond x'
  std::fill(g, g + na * na, 0.0);
  std::fill(r, r + na, 0.0);
  double largest = 0;
  for (std::size_t j = 0; j < n; ++j)
    slots_of_column(solve, j, [&](std::size_t k, std::size_t i) {
      if (!m.algebraic[i]) return;
      if (m.algebraic[j]) {
        g[m.place[i] + m.place[j] * na] = jacobian[k];
        largest = std::fmax(largest, std::fabs(jacobian[k]));
      } else {
        r[m.place[i]] -= jacobian[k] * m.solved[j];
      }
    });
  // Gaussian elimination with partial pivoting on the na-by-na J_aa.
  const double small = 64 * std::numeric_limits<double>::epsilon() * largest;
  for (std::size_t c = 0; c < na; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < na; ++i)
      if (std::fabs(g[i + c * na]) > std::fabs(g[p + c * na])) p = i;
    if (!(std::fabs(g[p + c * na]) > small)) return false;
    if (p != c) {
      for (std::size_t j = c; j < na; ++j) std::swap(g[c + j * na], g[p + j * na]);
      std::swap(r[c], r[p]);
    }
    for (std::size_t i = c + 1; i < na; ++i) {
      const double l = g[i + c * na] / g[c + c * na];
      for (std::size_t j = c + 1; j < na; ++j) g[i + j * na] -= l * g[c + j * na];
      r[i] -= l * r[c];
    }
  }
  for (std::size_t c = na; c-- > 0;) {
    for (std::size_t j = c + 1; j < na; ++j) r[c] -= g[c + j * na] * r[j];
    r[c] /= g[c + c * na];
  }
  for (std::size_t i = 0; i < n; ++i)
    if (m.algebraic[i]) m.solved[i] = r[m.place[i]];
  return true;
}

}  // namespace

Mass *take_mass(Solve &solve, const Request &request, Blocks &blocks, std::int64_t &work_size) {
  const bool of_time = !mxIsEmpty(request.mass_function);
  if (!of_time && mxIsEmpty(request.mass)) return nullptr;
  const CommandTable &table = *solve.table;
  const std::size_t n = solve.n;
  const auto nn = static_cast<std::int64_t>(n);
  const bool autonomous = table.functions[0].form == Form::state;
  if (table.band_step == nullptr || table.jacobian_index < 0 || (of_time && autonomous))
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, of_time ? "mass_function" : "mass",
                    "[] for this command (M(t) is ivpStiff's)");
  Mass &m = *blocks.take<Mass>(1);
  m.of_time = of_time;
  if (of_time) {
    take_function(m.fn, request.mass_function, nullptr);
    std::snprintf(m.fn.label, sizeof m.fn.label, "Mass");
    switch (solver_of(solve)) {
      case Solver::dense: work_size = kiv_work_sstfn_masst(nn); break;
      case Solver::banded:
        work_size = kiv_work_sstfn_masst_band(nn, solve.structure->ml, solve.structure->mu);
        break;
      case Solver::sparse:
        m.lum = another_handle(solve, blocks);
        work_size = kiv_work_sstfn_masst_sparse(nn, static_cast<std::int64_t>(solve.structure->size));
        break;
    }
    return &m;
  }
  const mxArray *a = request.mass;
  if (mxGetM(a) != n || mxGetN(a) != n)
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, "mass", "an N-by-N matrix");
  m.size = solve.structure ? solve.structure->size : n * n;
  double *given = blocks.take<double>(m.size);
  const double *v = mxGetPr(a);
  if (mxIsSparse(a)) {
    const mwIndex *jc = mxGetJc(a), *ir = mxGetIr(a);
    for (std::size_t j = 0; j < n; ++j)
      for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) place(solve, given, ir[k], j, v[k]);
  } else {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) place(solve, given, i, j, v[i + j * n]);
  }
  m.given = given;
  m.scaled = blocks.take<double>(m.size);
  m.s_used = blocks.take<double>(n);  // zeros: no scale yet
  switch (solver_of(solve)) {
    case Solver::dense: work_size = autonomous ? kiv_work_sstfa_mass(nn) : kiv_work_sstfn_mass(nn); break;
    case Solver::banded: {
      const Structure &st = *solve.structure;
      work_size = autonomous ? kiv_work_sstfa_mass_band(nn, st.ml, st.mu) : kiv_work_sstfn_mass_band(nn, st.ml, st.mu);
      break;
    }
    case Solver::sparse: {
      const auto nnz = static_cast<std::int64_t>(solve.structure->size);
      work_size = autonomous ? kiv_work_sstfa_mass_sparse(nn, nnz) : kiv_work_sstfn_mass_sparse(nn, nnz);
      break;
    }
  }
  return &m;
}

void mass_step(Solve &solve, Step &s, const double &hmin) {
  Mass &m = *solve.mass;
  Call &c = solve.call;
  m.stepped = true;
  if (m.of_time) {
    switch (solver_of(solve)) {
      case Solver::dense:
        SSTFN_MASST(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, mass_of_time,
                    nullptr, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
        return;
      case Solver::banded:
        SSTFN_MASST_BAND(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>,
                         mass_of_time, nullptr, &s.ml, &s.mu, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
                         &s.run.t0, &s.run.h, s.work, &s.status);
        return;
      case Solver::sparse:
        SSTFN_MASST_SPARSE(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>,
                           mass_of_time, nullptr, s.lu, m.lum, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
                           &s.run.t0, &s.run.h, s.work, &s.status);
        return;
    }
  }
  scale_mass(solve, m);
  const double *mm = m.scaled;
  const bool autonomous = solve.table->functions[0].form == Form::state;
  switch (solver_of(solve)) {
    case Solver::dense:
      if (autonomous)
        SSTFA_MASS(&c.pass, callback_state<0>, callback_state<1>, mm, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
                   &s.run.t0, &s.run.h, s.work, &s.status);
      else
        SSTFN_MASS(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, mm, &s.n, &hmin,
                   &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
      return;
    case Solver::banded:
      if (autonomous)
        SSTFA_MASS_BAND(&c.pass, callback_state<0>, callback_state<1>, mm, &s.ml, &s.mu, &s.n, &hmin, &s.run.hmax,
                        &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
      else
        SSTFN_MASS_BAND(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, mm, &s.ml,
                        &s.mu, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
      return;
    case Solver::sparse:
      if (autonomous)
        SSTFA_MASS_SPARSE(&c.pass, callback_state<0>, callback_state<1>, mm, s.lu, &s.n, &hmin, &s.run.hmax, &s.eps,
                          &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
      else
        SSTFN_MASS_SPARSE(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, mm, s.lu,
                          &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
      return;
  }
}

void mass_slope(Solve &solve, double t, const double *y, double *f) {
  Mass &m = *solve.mass;
  if (!m.of_time && !m.factored) {
    // On the first slope: a call that asks for none (the check of x0)
    // factors nothing.
    m.factored = true;
    factor_mass(solve, m, *solve.blocks);
  }
  const bool secant = m.stepped && t != solve.t_now;
  const double h = t - solve.t_now;
  const std::size_t n = solve.n;
  const double *s = solve.s;
  if (m.band == nullptr) {
    if (secant)
      for (std::size_t i = 0; i < n; ++i) f[i] = (y[i] - solve.y_now[i]) / h;
    return;
  }
  // M is in the unscaled variables: M x' = s .* f.
  for (std::size_t i = 0; i < n; ++i) m.solved[i] = m.algebraic[i] ? 0 : s[i] * f[i];
  band_solve(Band{m.band, n, m.ml, m.mu}, m.pivots, m.solved);
  // In the scaled variables, as J.
  for (std::size_t i = 0; i < n; ++i)
    if (!m.algebraic[i]) m.solved[i] /= s[i];
  const Memo &jacobian = solve.memo[solve.table->jacobian_index];
  const bool derived = m.place && m.stepped && jacobian.valid && jacobian.t == solve.t_now &&
                       algebraic_slopes(solve, m, jacobian.value);
  for (std::size_t i = 0; i < n; ++i) {
    if (!m.algebraic[i] || derived)
      f[i] = m.solved[i];
    else if (secant)
      f[i] = (y[i] - solve.y_now[i]) / h;
  }
}

void consistent(const Request &request, mxArray *&result, Blocks &blocks) {
  Solve &solve = make_solve(request, blocks);
  const std::size_t n = solve.n;
  result = new_result();
  Mass *m = solve.mass;
  if (m == nullptr || m->of_time)
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, "mass", "a constant matrix (M at t0)");
  scale_mass(solve, *m);
  double *const y = reals(blocks, request.x0, n);
  for (std::size_t i = 0; i < n; ++i) y[i] /= solve.s[i];
  std::memcpy(solve.y_now, y, n * sizeof(double));
  solve.t_now = request.t0;
  double *const change = blocks.take<double>(n);
  kiv_int *const flags = blocks.take<kiv_int>(n);
  const auto nn = static_cast<std::int64_t>(n);
  // Newton's corrections well inside the run's tolerance (scaled: relative
  // to each component's size), above rounding.
  const double tol = std::fmax(1e-3 * request.eps, 1e-13);
  const double t0 = request.t0;
  Call &c = solve.call;
  kiv_int status = KIV_CONSISTENT_REFUSED;
  switch (solver_of(solve)) {
    case Solver::dense:
      status = kiv_consistent_mass(&c.pass, callback_time_state<0>, callback_time_state<1>, m->scaled, &c.n, &t0, y,
                                   &tol, change, flags, blocks.take<double>(kiv_work_consistent_mass(nn)));
      break;
    case Solver::banded: {
      const Structure &st = *solve.structure;
      status = kiv_consistent_mass_band(&c.pass, callback_time_state<0>, callback_time_state<1>, m->scaled, &st.ml,
                                        &st.mu, &c.n, &t0, y, &tol, change, flags,
                                        blocks.take<double>(kiv_work_consistent_mass_band(nn, st.ml, st.mu)));
      break;
    }
    case Solver::sparse: {
      const Structure &st = *solve.structure;
      status = kiv_consistent_mass_sparse(
          &c.pass, callback_time_state<0>, callback_time_state<1>, m->scaled, st.lu, &c.n, &t0, y, &tol, change, flags,
          blocks.take<double>(kiv_work_consistent_mass_sparse(nn, static_cast<std::int64_t>(st.size))));
      break;
    }
  }
  const char *text = status == KIV_CONSISTENT_OK             ? "reached"
                     : status == KIV_CONSISTENT_UNSTRUCTURED  ? "unstructured"
                     : status == KIV_CONSISTENT_SINGULAR      ? "singular"
                     : status == KIV_CONSISTENT_NO_CONVERGENCE ? "no_convergence"
                                                               : "refused";
  if (status == KIV_CONSISTENT_REFUSED)
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, "x0", "N values with a mass matrix of N by N");
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) count += flags[i] != 0;
  mxArray *components = mxCreateDoubleMatrix(1, count, mxREAL);
  for (std::size_t i = 0, k = 0; i < n; ++i)
    if (flags[i] != 0) mxGetPr(components)[k++] = static_cast<double>(i + 1);
  mxArray *x = mxCreateDoubleMatrix(n, 1, mxREAL);
  for (std::size_t i = 0; i < n; ++i) mxGetPr(x)[i] = y[i] * solve.s[i];
  mxSetField(result, 0, "status", mxCreateString(text));
  mxSetField(result, 0, "x", x);
  mxAddField(result, "components");
  mxSetField(result, 0, "components", components);
  mxSetField(result, 0, "evaluations", mxCreateDoubleScalar(static_cast<double>(solve.functions[0].count + solve.fd_count)));
}

}  // namespace ivp::driver
