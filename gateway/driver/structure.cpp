// SPDX-License-Identifier: BSD-3-Clause
#include "structure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "bridge.h"
#include "dense.h"
#include "solve.h"

namespace ivp::driver {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

// Where J(i, j) goes in the structure's storage; `none` outside it. The
// sparse storage is the solve's pattern itself, its rows sorted in each column.
std::size_t slot(const Solve &solve, std::size_t i, std::size_t j) {
  const Structure &st = *solve.structure;
  if (st.solver == Solver::banded) {
    const auto d = static_cast<std::int64_t>(i) - static_cast<std::int64_t>(j);
    if (d > st.ml || -d > st.mu) return none;
    return static_cast<std::size_t>(st.mu + d) + j * static_cast<std::size_t>(st.ml + st.mu + 1);
  }
  const std::size_t *first = solve.rows + solve.starts[j], *last = solve.rows + solve.starts[j + 1];
  const std::size_t *at = std::lower_bound(first, last, i);
  return at != last && *at == i ? static_cast<std::size_t>(at - solve.rows) : none;
}

// The slot of the pattern's entry k (row i of column j).
std::size_t slot_of_entry(const Solve &solve, std::size_t k, std::size_t i, std::size_t j) {
  return solve.structure->solver == Solver::sparse ? k : slot(solve, i, j);
}

// A Jacobian's entries, scaled, into the structure's storage; the first
// nonzero outside it kept for the message.
struct Scatter {
  Solve *solve;
  double *out;
  bool outside = false;
  std::size_t oi = 0, oj = 0;
  double value = 0;
};

void scatter_entry(void *context, std::size_t i, std::size_t j, double v) {
  Scatter &sc = *static_cast<Scatter *>(context);
  const Solve &solve = *sc.solve;
  if (i >= solve.n || j >= solve.n) return;
  const std::size_t at = slot(solve, i, j);
  if (at == none) {
    if (v != 0 && !sc.outside) {
      sc.outside = true;
      sc.oi = i;
      sc.oj = j;
      sc.value = v;
    }
    return;
  }
  sc.out[at] = solve.scaled ? v * (solve.s[j] / solve.s[i]) : v;
}

void refuse_outside(const Solve &solve, const Scatter &sc, const Function &fn, double t) {
  if (!sc.outside) return;
  refuse("ivp:solve:result", msg::solve::outside_pattern, fn.label, sc.oi + 1, sc.oj + 1, sc.value, t,
         solve.structure->from_jpattern ? "JPattern" : "the Jacobian's structure at t0");
}

// The user's Jacobian at (t, y), read entry by entry.
void call_jacobian(Solve &solve, int index, const double *t, const double *y, double *out) {
  Function &fn = solve.functions[index];
  const UserFunctionSpec &spec = solve.table->functions[index];
  const std::size_t n = solve.n;
  const double at = t ? *t : solve.t_now;
  const double *x = nullptr;
  if (spec.form != Form::time) {
    x = y;
    if (solve.scaled) {
      for (std::size_t k = 0; k < n; ++k) solve.arguments[k] = solve.s[k] * y[k];
      x = solve.arguments;
    }
  }
  Scatter sc{&solve, out};
  const host::Arguments arguments{spec.form != Form::state ? t : nullptr, 1, x, n, 1, nullptr};
  host::Output result{host::Output::entries, n, n, nullptr};
  result.entry = scatter_entry;
  result.entry_context = &sc;
  host::call(fn, arguments, 1, &result);
  ++fn.count;
  if (result.fit == host::Output::unfit) {
    char what[64];
    std::snprintf(what, sizeof what, msg::solve::want_matrix, n, n);
    refuse("ivp:solve:result", msg::solve::result, fn.label, what, at, result.described);
  }
  if (result.fit == host::Output::complex) refuse("ivp:solve:result", msg::solve::complex_result, fn.label, at);
  refuse_outside(solve, sc, fn, at);
}

// A constant Jacobian (sparse or full), entry by entry.
void constant_jacobian(Solve &solve, const Function &fn, double *out) {
  Scatter sc{&solve, out};
  const mxArray *a = fn.value;
  const std::size_t n = solve.n;
  const double *v = mxGetPr(a);
  if (mxIsSparse(a)) {
    const mwIndex *jc = mxGetJc(a), *ir = mxGetIr(a);
    for (std::size_t j = 0; j < n; ++j)
      for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) scatter_entry(&sc, ir[k], j, v[k]);
  } else {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i)
        if (v[i + j * n] != 0) scatter_entry(&sc, i, j, v[i + j * n]);
  }
  refuse_outside(solve, sc, fn, solve.t_now);
}

// Forward differences over the pattern's column groups, as the dense
// differences are formed (solve.cpp), with the same check of one backward
// difference of all columns at once against a jump of f.
void fd_structured(Solve &solve, const double *t, const double *y, double *out) {
  const std::size_t n = solve.n, groups = solve.groups;
  double *const f0 = solve.column;
  double *const delta = solve.scratch;                // n
  double *const points = delta + n;                   // n * (groups + 1)
  double *const values = points + n * (groups + 1);   // n * (groups + 1)
  double *const linear = values + n * (groups + 1);   // n
  double *const magnitude = linear + n;               // n
  f_at(solve, t, y, f0);
  for (std::size_t j = 0; j < n; ++j) delta[j] = dense::increment(y[j], solve.fd_floor);
  auto form_points = [&](double sign) {
    for (std::size_t g = 0; g <= groups; ++g) std::memcpy(points + g * n, y, n * sizeof(double));
    for (std::size_t j = 0; j < n; ++j) {
      points[solve.group_of[j] * n + j] = y[j] + sign * delta[j];
      points[groups * n + j] = y[j] - sign * delta[j];
    }
  };
  form_points(1);
  f_columns(solve, t, points, groups + 1, values);
  std::fill(out, out + solve.structure->size, 0.0);
  std::fill(linear, linear + 2 * n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    const double *fj = values + solve.group_of[j] * n;
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      const double d = (fj[i] - f0[i]) / delta[j];
      out[slot_of_entry(solve, k, i, j)] = d;
      linear[i] += d * delta[j];
      magnitude[i] += std::fabs(d * delta[j]);
    }
  }
  const double *back = values + groups * n;
  bool jumps = false;
  for (std::size_t i = 0; i < n && !jumps; ++i) jumps = dense::row_jumps(f0[i], back[i], linear[i], magnitude[i]);
  if (!jumps) return;

  form_points(-1);
  f_columns(solve, t, points, groups, values);
  for (std::size_t j = 0; j < n; ++j) {
    const double *fj = values + solve.group_of[j] * n;
    double forward = 0, backward = 0;
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      forward = std::fmax(forward, std::fabs(out[slot_of_entry(solve, k, i, j)]));
      backward = std::fmax(backward, std::fabs((f0[i] - fj[i]) / delta[j]));
    }
    if (backward < forward)
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
        const std::size_t i = solve.rows[k];
        out[slot_of_entry(solve, k, i, j)] = (f0[i] - fj[i]) / delta[j];
      }
  }
}

// The handles of the driver calls in progress, with the call that made each.
struct Handle {
  const Blocks *blocks;
  kiv_sparse *lu;
};
constexpr int most_handles = 64;
Handle handles[most_handles];
int handle_count = 0;

kiv_sparse *new_handle(const Blocks &blocks, kiv_int n, const kiv_int *colptr, const kiv_int *rowind) {
  if (handle_count == most_handles) refuse("ivp:solve:input", "%s", msg::solve::too_many_blocks);
  kiv_sparse *lu = kiv_sparse_create(n, colptr, rowind);
  if (lu == nullptr) refuse("ivp:solve:input", "%s", msg::solve::pattern_refused);
  handles[handle_count++] = {&blocks, lu};
  return lu;
}

}  // namespace

void release_handles(const Blocks &blocks) {
  int kept = 0;
  for (int k = 0; k < handle_count; ++k) {
    if (handles[k].blocks == &blocks)
      kiv_sparse_destroy(handles[k].lu);
    else
      handles[kept++] = handles[k];
  }
  handle_count = kept;
}

kiv_sparse *another_handle(const Solve &solve, const Blocks &blocks) {
  const Structure &st = *solve.structure;
  return new_handle(blocks, static_cast<kiv_int>(solve.n), st.colptr, st.rowind);
}

Structure *take_structure(Solve &solve, const Request &request, Blocks &blocks, std::int64_t &work_size) {
  char name[16] = "";
  mxGetString(request.linear_solver, name, sizeof name);
  if (std::strcmp(name, "dense") == 0) return nullptr;
  Solver solver;
  if (std::strcmp(name, "banded") == 0)
    solver = Solver::banded;
  else if (std::strcmp(name, "sparse") == 0)
    solver = Solver::sparse;
  else
    msg::raise_with("ivp:driver:request", msg::solve::unknown_solver, name);
  const CommandTable &table = *solve.table;
  const std::size_t n = solve.n;
  if (solve.starts == nullptr || table.band_step == nullptr || mxGetM(request.pattern) != n ||
      mxGetN(request.pattern) != n)
    msg::raise_with("ivp:driver:request", msg::solve::no_structure, name);
  Structure &st = *blocks.take<Structure>(1);
  st.solver = solver;
  st.from_jpattern = request.from_jpattern;
  const std::size_t nnz = solve.starts[n];
  if (solver == Solver::banded) {
    std::int64_t ml = 0, mu = 0;
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
        const auto d = static_cast<std::int64_t>(solve.rows[k]) - static_cast<std::int64_t>(j);
        ml = std::max(ml, d);
        mu = std::max(mu, -d);
      }
    st.ml = static_cast<kiv_int>(ml);
    st.mu = static_cast<kiv_int>(mu);
    st.size = static_cast<std::size_t>(ml + mu + 1) * n;
    work_size = table.band_work_size(static_cast<std::int64_t>(n), ml, mu);
  } else {
    kiv_int *colptr = blocks.take<kiv_int>(n + 1);
    kiv_int *rowind = blocks.take<kiv_int>(nnz);
    for (std::size_t j = 0; j <= n; ++j) colptr[j] = static_cast<kiv_int>(solve.starts[j]);
    for (std::size_t k = 0; k < nnz; ++k) rowind[k] = static_cast<kiv_int>(solve.rows[k]);
    st.lu = new_handle(blocks, static_cast<kiv_int>(n), colptr, rowind);
    st.colptr = colptr;
    st.rowind = rowind;
    st.size = nnz;
    work_size = table.sparse_work_size(static_cast<std::int64_t>(n), static_cast<std::int64_t>(nnz));
  }
  return &st;
}

void structured_jacobian(Solve &solve, int index, const double *t, const double *y, double *out) {
  const Function &fn = solve.functions[index];
  switch (fn.given) {
    case Given::nothing: fd_structured(solve, t, y, out); return;
    case Given::matrix:
      std::fill(out, out + solve.structure->size, 0.0);
      constant_jacobian(solve, fn, out);
      return;
    case Given::handle:
    case Given::name:
      std::fill(out, out + solve.structure->size, 0.0);
      call_jacobian(solve, index, t, y, out);
      return;
  }
}

void rescale_structured(const Solve &solve, double *values, const double *ratio) {
  for (std::size_t j = 0; j < solve.n; ++j)
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      values[slot_of_entry(solve, k, i, j)] *= ratio[i] / ratio[j];
    }
}

void structured_step(Solve &solve, Step &step, const double &floor) {
  if (solve.structure->solver == Solver::banded)
    solve.table->band_step(solve.call, step, floor);
  else
    solve.table->sparse_step(solve.call, step, floor);
}

std::int64_t structured_check(Solve &solve, double t, const double *y, double sigma, msg::Text &warning) {
  const std::size_t n = solve.n, nnz = solve.starts[n], groups = solve.groups;
  warning.s[0] = '\0';
  Blocks &blocks = *solve.blocks;
  double *const jac = blocks.take<double>(solve.structure->size);
  double *const diff = blocks.take<double>(nnz);
  double *const sizes = blocks.take<double>(nnz);
  double *const steps = blocks.take<double>(n);
  double *const point = blocks.take<double>(n);
  double *const up = blocks.take<double>(n);
  double *const down = blocks.take<double>(n);
  double *const row_size = blocks.take<double>(n);
  // The largest change of each row in a group where the pattern has no
  // entry in that group's columns, with the group and the size of f there.
  double *const miss = blocks.take<double>(n);
  double *const miss_size = blocks.take<double>(n);
  std::size_t *const miss_group = blocks.take<std::size_t>(n);
  std::size_t *const covered = blocks.take<std::size_t>(n);  // the group +1 that last had row i
  std::size_t *const members = blocks.take<std::size_t>(n);  // a group's columns
  const int jacobian = solve.table->jacobian_index;
  const Function &fj = solve.functions[jacobian];
  // With JPattern alone the pattern's Jacobian is the check's own central
  // differences over the groups: the run's forward differences step by the
  // floor of the error measure (Eps P 2^-26 at x = 0), whose rounding in f
  // is beyond this check's measure, and they would cost a Jacobian more.
  const bool differences = fj.given == Given::nothing;
  if (!differences) engine_request(solve.call, jacobian, &t, y, jac);
  std::int64_t used = 0;
  const double cube_root_u = std::cbrt(std::numeric_limits<double>::epsilon());
  for (std::size_t j = 0; j < n; ++j) {
    const double d = cube_root_u * std::fmax(std::fabs(y[j]), sigma);
    steps[j] = ((y[j] + d) - (y[j] - d)) / 2;
  }
  // Central differences with the columns `cols` moved at once, into up and down.
  auto central = [&](const std::size_t *cols, std::size_t count) {
    std::memcpy(point, y, n * sizeof(double));
    for (std::size_t c = 0; c < count; ++c) point[cols[c]] = y[cols[c]] + steps[cols[c]];
    call_user(solve, 0, &t, point, 1, up);
    for (std::size_t c = 0; c < count; ++c) point[cols[c]] = y[cols[c]] - steps[cols[c]];
    call_user(solve, 0, &t, point, 1, down);
    used += 2;
  };
  for (std::size_t g = 0; g < groups; ++g) {
    std::size_t count = 0;
    for (std::size_t j = 0; j < n; ++j)
      if (solve.group_of[j] == g) members[count++] = j;
    central(members, count);
    for (std::size_t c = 0; c < count; ++c) {
      const std::size_t j = members[c];
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
        const std::size_t i = solve.rows[k];
        covered[i] = g + 1;
        diff[k] = (up[i] - down[i]) / (2 * steps[j]);
        sizes[k] = std::fmax(std::fabs(up[i]), std::fabs(down[i]));
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (covered[i] == g + 1) continue;
      const double change = std::fabs(up[i] - down[i]) / 2;
      if (change > miss[i]) {
        miss[i] = change;
        miss_group[i] = g;
        miss_size[i] = std::fmax(std::fabs(up[i]), std::fabs(down[i]));
      }
    }
  }
  if (differences)
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k)
        jac[slot_of_entry(solve, k, solve.rows[k], j)] = diff[k];
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      const double entry = jac[slot_of_entry(solve, k, i, j)];
      row_size[i] = std::fmax(row_size[i], std::fmax(std::fabs(entry), std::fabs(diff[k])) * steps[j]);
    }
  const double u = std::numeric_limits<double>::epsilon();
  auto tolerance = [&](std::size_t i, double size) { return 1e-6 * row_size[i] + 1e3 * u * size; };
  double worst = 1;
  std::size_t worst_i = 0, worst_j = 0, worst_k = none;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      const double off = std::fabs(jac[slot_of_entry(solve, k, i, j)] - diff[k]) * steps[j];
      const double ratio = off / std::fmax(tolerance(i, sizes[k]), std::numeric_limits<double>::min());
      if (ratio > worst) {
        worst = ratio;
        worst_i = i;
        worst_j = j;
        worst_k = k;
      }
    }
  // A row that moves where the pattern has nothing: the pattern misses an
  // entry, whatever the Jacobian's values.
  std::size_t missed = none;
  double missed_ratio = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const double ratio = miss[i] / std::fmax(tolerance(i, miss_size[i]), std::numeric_limits<double>::min());
    if (ratio > missed_ratio) {
      missed_ratio = ratio;
      missed = i;
    }
  }
  char where[176];
  if (fj.given == Given::nothing || solve.structure->from_jpattern)
    std::snprintf(where, sizeof where, "JPattern");
  else
    std::snprintf(where, sizeof where, "that of %s at t0", fj.label);
  if (missed != none) {
    // The column, by halving the group: a few calls more.
    std::size_t count = 0;
    for (std::size_t j = 0; j < n; ++j)
      if (solve.group_of[j] == miss_group[missed]) members[count++] = j;
    while (count > 1) {
      const std::size_t half = count / 2;
      central(members, half);
      const double change = std::fabs(up[missed] - down[missed]) / 2;
      if (change > tolerance(missed, miss_size[missed]))
        count = half;
      else {
        std::memmove(members, members + half, (count - half) * sizeof(std::size_t));
        count -= half;
      }
    }
    const std::size_t j = members[0];
    central(members, 1);
    const double value = (up[missed] - down[missed]) / (2 * steps[j]) * (solve.s[missed] / solve.s[j]);
    std::snprintf(warning.s, sizeof warning.s, msg::solve::pattern_misses, where, t, missed + 1, j + 1, value + 0.0);
    return used;
  }
  auto row_missed = [&](std::size_t i, double off, double size) {
    std::snprintf(warning.s, sizeof warning.s, msg::solve::pattern_misses_row, where, i + 1, t, i + 1,
                  off * solve.s[i] + 0.0,
                  size * solve.s[i] + 0.0);
  };
  if (worst_k != none && !differences) {
    // A column whose group-mate moves the same row where the pattern has no
    // entry looks like a wrong entry: the column alone tells them apart.
    central(&worst_j, 1);
    const double alone = (up[worst_i] - down[worst_i]) / 2;
    const double entry = jac[slot_of_entry(solve, worst_k, worst_i, worst_j)];
    const double off = std::fabs(entry * steps[worst_j] - alone);
    if (off <= tolerance(worst_i, std::fmax(std::fabs(up[worst_i]), std::fabs(down[worst_i])))) {
      row_missed(worst_i, std::fabs(diff[worst_k] * steps[worst_j] - alone), std::fabs(alone));
      return used;
    }
    const double unscale = solve.s[worst_i] / solve.s[worst_j];
    std::snprintf(warning.s, sizeof warning.s, msg::solve::jacobian_disagrees, fj.label, t, worst_i + 1, worst_j + 1,
                  entry * unscale + 0.0, diff[worst_k] * unscale + 0.0);
    return used;
  }
  // All columns at once, each by its step times a weight of its own (1 to
  // 2, no two neighbours alike): a nonzero outside the pattern makes its
  // row differ from what the pattern's Jacobian gives, also where the
  // groups hid it (an entry of a column's group-mate in a row the column has).
  double *const moved = steps;
  std::memcpy(point, y, n * sizeof(double));
  for (std::size_t j = 0; j < n; ++j) {
    const double w = 1 + std::fmod(0.6180339887498949 * static_cast<double>(j + 1), 1.0);
    const double above = y[j] + steps[j] * w, below = y[j] - steps[j] * w;
    point[j] = above;
    moved[j] = (above - below) / 2;
    down[j] = below;  // the lower point, for a moment
  }
  call_user(solve, 0, &t, point, 1, up);
  std::memcpy(point, down, n * sizeof(double));
  call_user(solve, 0, &t, point, 1, down);
  used += 2;
  double *const predicted = miss, *const size = miss_size;
  std::fill(predicted, predicted + n, 0.0);
  std::fill(size, size + n, 0.0);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) {
      const std::size_t i = solve.rows[k];
      const double term = jac[slot_of_entry(solve, k, i, j)] * moved[j];
      predicted[i] += term;
      size[i] += std::fabs(term);
    }
  double worst_row = 1;
  missed = none;
  for (std::size_t i = 0; i < n; ++i) {
    const double change = (up[i] - down[i]) / 2;
    const double off = std::fabs(change - predicted[i]);
    const double allowed = 1e-6 * std::fmax(size[i], std::fabs(change)) +
                           1e3 * u * std::fmax(std::fabs(up[i]), std::fabs(down[i]));
    const double ratio = off / std::fmax(allowed, std::numeric_limits<double>::min());
    if (ratio > worst_row) {
      worst_row = ratio;
      missed = i;
    }
  }
  if (missed != none)
    row_missed(missed, std::fabs((up[missed] - down[missed]) / 2 - predicted[missed]),
               std::fabs((up[missed] - down[missed]) / 2));
  return used;
}

mxArray *structure_counts(const Solve &solve) {
  if (solve.structure == nullptr || solve.structure->solver != Solver::sparse) return mxCreateDoubleMatrix(0, 0, mxREAL);
  std::int64_t counts[3];
  kiv_sparse_counts(solve.structure->lu, counts);
  mxArray *m = mxCreateDoubleMatrix(1, 2, mxREAL);
  mxGetPr(m)[0] = static_cast<double>(counts[1]);
  mxGetPr(m)[1] = static_cast<double>(counts[2]);
  return m;
}

}  // namespace ivp::driver
