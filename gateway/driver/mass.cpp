// SPDX-License-Identifier: BSD-3-Clause
#include "mass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bridge.h"
#include "messages.h"
#include "run.h"
#include "solve.h"
#include "structure.h"

namespace ivp::driver {

namespace {

constexpr std::size_t outside = static_cast<std::size_t>(-1);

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

// M(t) for SSTFN_MASST: the user's function, its result checked, scaled.
void mass_of_time(kiv_int *pass, const kiv_int *, const double *t, double *out) {
  Solve &solve = solve_of_pass(pass);
  Function &fn = solve.mass->fn;
  const std::size_t n = solve.n;
  host::Output result{host::Output::matrix, n, n, out};
  host::call(fn, {t, 1, nullptr, n, 1, nullptr}, 1, &result);
  ++fn.count;
  if (result.fit == host::Output::unfit) {
    char what[64];
    std::snprintf(what, sizeof what, msg::solve::want_matrix, n, n);
    refuse("ivp:solve:result", msg::solve::result, fn.label, what, *t, result.described);
  }
  if (result.fit == host::Output::complex) refuse("ivp:solve:result", msg::solve::complex_result, fn.label, *t);
  if (!solve.scaled) return;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) out[i + j * n] *= solve.s[j] / solve.s[i];
}

}  // namespace

Mass *take_mass(Solve &solve, const Request &request, Blocks &blocks, std::int64_t &work_size) {
  const bool of_time = !mxIsEmpty(request.mass_function);
  if (!of_time && mxIsEmpty(request.mass)) return nullptr;
  const CommandTable &table = *solve.table;
  const std::size_t n = solve.n;
  const auto nn = static_cast<std::int64_t>(n);
  const bool autonomous = table.functions[0].form == Form::state;
  if (table.band_step == nullptr || table.jacobian_index < 0 || (of_time && (autonomous || solve.structure)))
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, of_time ? "mass_function" : "mass",
                    "[] for this command and W (M(t) is ivpStiff's, with a dense W)");
  Mass &m = *blocks.take<Mass>(1);
  m.of_time = of_time;
  if (of_time) {
    take_function(m.fn, request.mass_function, nullptr);
    std::snprintf(m.fn.label, sizeof m.fn.label, "Mass");
    work_size = kiv_work_sstfn_masst(nn);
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
    SSTFN_MASST(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, mass_of_time, nullptr,
                &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
    return;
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
  if (!solve.mass->stepped || t == solve.t_now) return;
  const double h = t - solve.t_now;
  for (std::size_t i = 0; i < solve.n; ++i) f[i] = (y[i] - solve.y_now[i]) / h;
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
