// SPDX-License-Identifier: BSD-3-Clause
#include "solve.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "bridge.h"
#include "commands.h"
#include "methods.h"
#include "dense.h"
#include "structure.h"
#include "mass.h"


namespace ivp::driver {

namespace {

Solve &solve_of(Call &call) { return reinterpret_cast<Solve &>(call); }

bool takes_t(Form form) { return form != Form::state; }
bool takes_x(Form form) { return form != Form::time; }

[[gnu::format(printf, 3, 4)]] void format(char *out, std::size_t capacity, const char *pattern, ...) {
  std::va_list args;
  va_start(args, pattern);
  std::vsnprintf(out, capacity, pattern, args);
  va_end(args);
}



// What user function `index` must return, for a message.
void requirement(const Solve &solve, int index, std::size_t columns, char *out, std::size_t capacity) {
  const UserFunctionSpec &spec = solve.table->functions[index];
  if (spec.shape == Shape::matrix)
    format(out, capacity, msg::solve::want_matrix, solve.n, solve.n);
  else if (columns > 1)
    format(out, capacity, msg::solve::want_columns, solve.n, columns, columns);
  else
    format(out, capacity, msg::solve::want_column, solve.n, solve.n == 1 ? "" : "s");
}

bool same_state(const double *a, const double *b, std::size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

// How far a vectorized F's column may differ from F at the state alone, in
// units of f's largest value: the roundings of a matrix product against a
// matrix-vector one; a function that is not vectorized is off by the values
// themselves.
constexpr double vectorized_rounding = 1e-10;

// Calls visit(i) for each row of column j that the pattern holds (every row
// without one).
template <class Visit>
void rows_of(const Solve &solve, std::size_t j, Visit &&visit) {
  if (solve.starts == nullptr) {
    for (std::size_t i = 0; i < solve.n; ++i) visit(i);
    return;
  }
  for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) visit(solve.rows[k]);
}

// The Jacobian of F at (t, y) by forward differences, a column group at a
// time, checked against one backward difference of all columns at once: where
// a row disagrees (a jump of f between x and x + increment), the backward
// differences are formed as well and each column takes the one of the two
// that is smaller, the side that did not cross the jump.
// The columns of the imaginary parts from those of the real parts, for a
// complex-analytic f (J = [A -B; B A] unscaled), in the scaled variables.
void imaginary_columns(const Solve &solve, double *jac) {
  const std::size_t n = solve.n, half = n / 2;
  const double *s = solve.s;
  for (std::size_t k = 0; k < half; ++k) {
    const std::size_t j = half + k;
    for (std::size_t i = 0; i < half; ++i) {
      jac[i + j * n] = -jac[(half + i) + k * n] * (s[half + i] / s[k]) * (s[j] / s[i]);
      jac[(half + i) + j * n] = jac[i + k * n] * (s[i] / s[k]) * (s[j] / s[half + i]);
    }
  }
}

void fd_jacobian(Solve &solve, const double *t, const double *y, double *jac) {
  const std::size_t n = solve.n, groups = solve.groups;
  // Complex pairs: only the real parts' columns are differenced.
  const std::size_t differenced = solve.complex_pairs ? n / 2 : n;
  double *const f0 = solve.column;
  double *const delta = solve.scratch;             // n
  double *const points = delta + n;                 // n * (groups + 2)
  double *const values = points + n * (groups + 2);  // n * (groups + 2)
  f_at(solve, t, y, f0);
  for (std::size_t j = 0; j < n; ++j) delta[j] = dense::increment(y[j], solve.fd_floor);
  // A real part's increment from the size of its complex component, so that
  // a real part at 0 is not moved by a rounding of the imaginary one.
  for (std::size_t j = 0; j < n - differenced; ++j) {
    const double imaginary = std::fabs(y[differenced + j]) * solve.s[differenced + j] / solve.s[j];
    delta[j] = dense::increment(y[j], std::fmax(solve.fd_floor, imaginary));
  }

  // The forward points, one a group, and the backward point of all columns.
  auto form_points = [&](double sign) {
    for (std::size_t g = 0; g <= groups; ++g) std::memcpy(points + g * n, y, n * sizeof(double));
    for (std::size_t j = 0; j < n; ++j) {
      if (j < differenced) points[solve.group_of[j] * n + j] = y[j] + sign * delta[j];
      points[groups * n + j] = y[j] - sign * delta[j];
    }
  };
  form_points(1);
  // A vectorized F's first call has the state itself as a column more, to
  // match against f0 from the call of F at it alone.
  const bool check = solve.vectorized && !solve.vectorized_checked;
  if (check) std::memcpy(points + (groups + 1) * n, y, n * sizeof(double));
  f_columns(solve, t, points, groups + 1 + (check ? 1 : 0), values);
  if (check) {
    solve.vectorized_checked = true;
    const double *column = values + (groups + 1) * n;
    double largest = 0;
    for (std::size_t i = 0; i < n; ++i) largest = std::fmax(largest, std::fabs(f0[i]));
    for (std::size_t i = 0; i < n; ++i)
      if (!(std::fabs(column[i] - f0[i]) <= vectorized_rounding * largest))
        refuse("ivp:solve:result", msg::solve::not_vectorized, solve.functions[0].label, t ? *t : solve.t_now,
               i + 1, column[i] * solve.s[i], f0[i] * solve.s[i]);
  }
  std::fill(jac, jac + n * n, 0.0);
  for (std::size_t j = 0; j < differenced; ++j) {
    const double *fj = values + solve.group_of[j] * n;
    rows_of(solve, j, [&](std::size_t i) { jac[i + j * n] = (fj[i] - f0[i]) / delta[j]; });
  }
  if (solve.complex_pairs) imaginary_columns(solve, jac);

  const double *back = values + groups * n;
  bool jumps = false;
  for (std::size_t i = 0; i < n && !jumps; ++i) {
    double linear = 0, magnitude = 0;
    for (std::size_t j = 0; j < n; ++j) {
      linear += jac[i + j * n] * delta[j];
      magnitude += std::fabs(jac[i + j * n] * delta[j]);
    }
    jumps = dense::row_jumps(f0[i], back[i], linear, magnitude);
  }
  if (!jumps) return;

  form_points(-1);
  f_columns(solve, t, points, groups, values);
  for (std::size_t j = 0; j < differenced; ++j) {
    const double *fj = values + solve.group_of[j] * n;
    double forward = 0, backward = 0;
    rows_of(solve, j, [&](std::size_t i) {
      forward = std::fmax(forward, std::fabs(jac[i + j * n]));
      backward = std::fmax(backward, std::fabs((f0[i] - fj[i]) / delta[j]));
    });
    if (backward < forward) rows_of(solve, j, [&](std::size_t i) { jac[i + j * n] = (f0[i] - fj[i]) / delta[j]; });
  }
  if (solve.complex_pairs) imaginary_columns(solve, jac);
}

// df/dt at (t, y) by one forward difference, f(t, y) from the memo: the
// increment sqrt(u max(1e-5, |t|)) of Hairer and Wanner's RODAS.
void fd_time_derivative(Solve &solve, double t, const double *y, double *ft) {
  const std::size_t n = solve.n;
  double *const f0 = solve.column;
  double *const f1 = solve.scratch;
  f_at(solve, &t, y, f0);
  const double later = t + std::sqrt(std::numeric_limits<double>::epsilon() * std::fmax(1e-5, std::fabs(t)));
  const double step = later - t;
  call_user(solve, 0, &later, y, 1, f1);
  --solve.functions[0].count;
  ++solve.fd_count;
  for (std::size_t i = 0; i < n; ++i) ft[i] = (f1[i] - f0[i]) / step;
}

}  // namespace

// The values of F at (t, y) from the memo of the current point, or evaluated.
void f_at(Solve &solve, const double *t, const double *y, double *f) {
  const Form form = solve.table->functions[0].form;
  const Memo &m = solve.memo[0];
  if (m.valid && (!takes_t(form) || *t == m.t) && same_state(y, solve.y_now, solve.n)) {
    std::memcpy(f, m.value, solve.n * sizeof(double));
    return;
  }
  call_user(solve, 0, t, y, 1, f);
  ++solve.fd_count;
  --solve.functions[0].count;  // an evaluation for the differences, counted with them
}

// F at the columns of `points` (N by count), into `values`: one call when F
// is vectorized, one a column otherwise.
void f_columns(Solve &solve, const double *t, const double *points, std::size_t count, double *values) {
  const std::size_t n = solve.n;
  if (solve.vectorized) {
    call_user(solve, 0, t, points, count, values);
    --solve.functions[0].count;
    ++solve.fd_count;
    return;
  }
  for (std::size_t c = 0; c < count; ++c) {
    call_user(solve, 0, t, points + c * n, 1, values + c * n);
    --solve.functions[0].count;
    ++solve.fd_count;
  }
}

void scale_for(Solve &solve, const double *x, double *s) {
  // A component at 0 with no floor is measured against 1.
  for (std::size_t i = 0; i < solve.n; ++i) {
    s[i] = std::fmax(std::fabs(x[i]), solve.scale_floor[i]);
    if (!(s[i] > 0)) s[i] = 1;
  }
}

bool rescale(Solve &solve, const double *x, double *y) {
  if (solve.scale_floor == nullptr) return false;
  const std::size_t n = solve.n;
  double *const s = const_cast<double *>(solve.s);
  double *const ratio = solve.column;  // s_old ./ s_new
  scale_for(solve, x, ratio);
  if (std::memcmp(ratio, s, n * sizeof(double)) == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const double s_new = ratio[i];
    ratio[i] = s[i] / s_new;
    s[i] = s_new;
    y[i] = x[i] / s_new;
  }
  std::memcpy(solve.y_now, y, n * sizeof(double));
  // The memos of the current point, in the new variables: f ./ s and
  // diag(1 ./ s) J diag(s).
  for (std::size_t k = 0; k < solve.table->functions.size(); ++k) {
    Memo &m = solve.memo[k];
    if (!m.valid) continue;
    if (solve.table->functions[k].shape == Shape::matrix && solve.structure) {
      rescale_structured(solve, m.value, ratio);
    } else if (solve.table->functions[k].shape == Shape::matrix) {
      for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) m.value[i + j * n] *= ratio[i] / ratio[j];
    } else {
      for (std::size_t i = 0; i < n; ++i) m.value[i] *= ratio[i];
    }
  }
  if (solve.b_given) {
    double *const b = const_cast<double *>(solve.b);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) b[i + j * n] = solve.b_given[i + j * n] * s[j] / s[i];
  }
  return true;
}

void prepare(Solve &solve) {
  const std::size_t n = solve.n;
  solve.call.evaluate = engine_request;
  const std::size_t matrix = solve.structure ? solve.structure->size : n * n;
  for (std::size_t k = 0; k < solve.table->functions.size(); ++k) {
    const std::size_t size = solve.table->functions[k].shape == Shape::matrix ? matrix : n;
    solve.memo[k] = {false, 0, solve.blocks->take<double>(size), solve.blocks->take<double>(size)};
  }
  solve.y_now = solve.blocks->take<double>(n);
  solve.column = solve.blocks->take<double>(n);
  // Scratch for differences (N columns of points and their values), or for
  // A(t) of ivpExpoA, or for the f of a point; the states handed to F when
  // they are scaled back.
  bool differences = false;
  for (std::size_t k = 1; k < solve.table->functions.size(); ++k)
    differences = differences || solve.functions[k].given == Given::nothing;
  // With a structure, the points of the column groups alone, and two rows'
  // sums for the check of the differences; one point more for the check of
  // a vectorized F.
  const std::size_t columns = solve.structure ? solve.groups : n;
  std::size_t scratch = differences ? n * (2 * columns + 5) : solve.rhs == Rhs::linear ? n * (n + 1) : n;
  if (solve.structure) scratch += 2 * n;
  solve.scratch = solve.blocks->take<double>(scratch);
  if (solve.scaled)
    solve.arguments = solve.blocks->take<double>(solve.vectorized && differences ? n * (columns + 2) : n);
}

void call_user(Solve &solve, int index, const double *t, const double *y, std::size_t columns, double *out) {
  Function &fn = solve.functions[index];
  const UserFunctionSpec &spec = solve.table->functions[index];
  const std::size_t n = solve.n;
  const double at = t ? *t : solve.t_now;
  const double *x = nullptr;
  if (takes_x(spec.form)) {
    x = y;
    if (solve.scaled) {
      for (std::size_t k = 0; k < n * columns; ++k) solve.arguments[k] = solve.s[k % n] * y[k];
      x = solve.arguments;
    }
  }
  const host::Arguments arguments{takes_t(spec.form) ? t : nullptr, 1, x, n, columns, nullptr};
  host::Output result{host::Output::matrix, n, spec.shape == Shape::matrix ? n : columns, out};
  host::call(fn, arguments, 1, &result);
  ++fn.count;
  if (result.fit == host::Output::unfit) {
    char what[160];
    requirement(solve, index, columns, what, sizeof what);
    refuse("ivp:solve:result", msg::solve::result, fn.label, what, at, result.described);
  }
  if (result.fit == host::Output::complex) refuse("ivp:solve:result", msg::solve::complex_result, fn.label, at);
  if (index == 0 && solve.nonnegative_count && solve.rhs == Rhs::f)
    for (std::size_t c = 0; c < columns; ++c)
      for (std::size_t k = 0; k < solve.nonnegative_count; ++k) {
        const std::size_t i = solve.nonnegative[k] + c * n;
        if (!(y[i] > 0) && out[i] < 0) out[i] = 0;
      }
  if (!solve.scaled) return;
  if (spec.shape == Shape::matrix) {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) out[i + j * n] *= solve.s[j] / solve.s[i];
  } else {
    for (std::size_t c = 0; c < columns; ++c)
      for (std::size_t i = 0; i < n; ++i) out[i + c * n] /= solve.s[i];
  }
}

void engine_request(Call &call, int index, const double *t, const double *y, double *out) {
  Solve &solve = solve_of(call);
  const UserFunctionSpec &spec = solve.table->functions[index];
  const bool structured = solve.structure && spec.shape == Shape::matrix;
  const std::size_t size = spec.shape == Shape::matrix ? (structured ? solve.structure->size : solve.n * solve.n) : solve.n;
  Memo &m = solve.memo[index];
  const bool here = (!takes_t(spec.form) || *t == solve.t_now) && (!takes_x(spec.form) || same_state(y, solve.y_now, solve.n));
  if (here && m.valid) {
    std::memcpy(out, m.value, size * sizeof(double));
    return;
  }
  const Function &fn = solve.functions[index];
  if (structured) {
    structured_jacobian(solve, index, t, y, out);
  } else switch (fn.given) {
    case Given::nothing:
      if (spec.shape == Shape::matrix)
        fd_jacobian(solve, t, y, out);
      else
        fd_time_derivative(solve, *t, y, out);
      break;
    case Given::matrix:
      read_real(fn.value, out, size);
      if (solve.scaled)
        for (std::size_t j = 0; j < solve.n; ++j)
          for (std::size_t i = 0; i < solve.n; ++i) out[i + j * solve.n] *= solve.s[j] / solve.s[i];
      break;
    case Given::handle:
    case Given::name:
      call_user(solve, index, t, y, 1, out);
      break;
  }
  if (here) {
    std::memcpy(m.value, out, size * sizeof(double));
    m.t = solve.t_now;
    m.valid = true;
  }
}

namespace {

// f(t, y) from the user functions, whose values go to first (F, FU or FA)
// and second (FI).
void rhs_into(Solve &solve, double t, const double *y, double *f, double *first, double *second) {
  const std::size_t n = solve.n;
  switch (solve.rhs) {
    case Rhs::f:
      call_user(solve, 0, &t, y, 1, first);
      std::memcpy(f, first, n * sizeof(double));
      return;
    case Rhs::matrix_plus_g:
      call_user(solve, 0, &t, y, 1, first);
      std::memcpy(f, first, n * sizeof(double));
      for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) f[i] += solve.b[i + j * n] * y[j];
      return;
    case Rhs::linear:
      call_user(solve, 0, &t, y, 1, first);
      call_user(solve, 1, &t, y, 1, second);
      std::memcpy(f, second, n * sizeof(double));
      for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i < n; ++i) f[i] += first[i + j * n] * y[j];
      return;
  }
}

}  // namespace

void rhs(Solve &solve, double t, const double *y, double *f) {
  rhs_into(solve, t, y, f, solve.memo[0].pending, solve.memo[1].pending);
  if (solve.mass) mass_slope(solve, t, y, f);
}

void slope(Solve &solve, double t, const double *y, double *f) {
  rhs_into(solve, t, y, f, solve.scratch, solve.scratch + solve.n * solve.n);
  if (solve.mass) mass_slope(solve, t, y, f);
}

void move_to(Solve &solve, double t, const double *y) {
  solve.t_now = t;
  std::memcpy(solve.y_now, y, solve.n * sizeof(double));
  const int pieces = solve.rhs == Rhs::linear ? 2 : 1;
  for (std::size_t k = 0; k < solve.table->functions.size(); ++k) {
    Memo &m = solve.memo[k];
    m.valid = static_cast<int>(k) < pieces;
    if (m.valid) {
      std::swap(m.value, m.pending);
      m.t = t;
    }
  }
}

kiv_int engine_step(Solve &solve, Step &step, const double &floor) {
  host::stop_if_interrupted();
  const double hmax = solve.engine->run.hmax;
  if (std::fabs(step.run.h) > hmax) step.run.h = std::copysign(hmax, step.run.h);
  if (solve.mass)
    mass_step(solve, step, floor);
  else if (solve.structure)
    structured_step(solve, step, floor);
  else
    solve.table->step(solve.call, step, floor);
  if (solve.default_floor) step.run.hmin = dense::default_floor(step.run.t0, solve.span);
  return step.status;
}

bool advance(Solve &solve, double t_from, const double *y_from, double t_to, double *y_to) {
  Step step = *solve.engine;
  std::memcpy(y_to, y_from, solve.n * sizeof(double));
  step.x = y_to;
  step.run.t0 = t_from;
  step.run.h = t_to - t_from;
  step.run.hmin = solve.default_floor ? dense::default_floor(t_from, solve.span) : solve.engine->run.hmin;
  step.run.x = nullptr;
  step.run.before = nullptr;
  const kiv::End end =
      kiv::integrate(step.run, t_to, [&](const double &floor) { return engine_step(solve, step, floor); });
  return end == kiv::End::reached;
}

std::int64_t check_jacobian(Solve &solve, double t, const double *y, double sigma, msg::Text &warning) {
  // Central differences of F against the user's Jacobian, in the scaled
  // variables, entry by entry in units of F: a wrong entry shows against the
  // largest entry of its row.
  if (solve.structure) return structured_check(solve, t, y, sigma, warning);
  const std::size_t n = solve.n;
  warning.s[0] = '\0';
  // In the call's blocks, so that a refusal between here and the end
  // leaves nothing to the host.
  Blocks &blocks = *solve.blocks;
  double *const jac = blocks.take<double>(n * n);
  double *const diff = blocks.take<double>(n * n);
  double *const sizes = blocks.take<double>(n * n);
  double *const steps = blocks.take<double>(n);
  double *const point = blocks.take<double>(n);
  double *const up = blocks.take<double>(n);
  double *const down = blocks.take<double>(n);
  const int jacobian = solve.table->jacobian_index;
  engine_request(solve.call, jacobian, &t, y, jac);
  const double cube_root_u = std::cbrt(std::numeric_limits<double>::epsilon());
  for (std::size_t j = 0; j < n; ++j) {
    const double d = cube_root_u * std::fmax(std::fabs(y[j]), sigma);
    std::memcpy(point, y, n * sizeof(double));
    point[j] = y[j] + d;
    const double above = point[j];
    call_user(solve, 0, &t, point, 1, up);
    point[j] = y[j] - d;
    const double below = point[j];
    call_user(solve, 0, &t, point, 1, down);
    steps[j] = (above - below) / 2;
    for (std::size_t i = 0; i < n; ++i) {
      diff[i + j * n] = (up[i] - down[i]) / (2 * steps[j]);
      sizes[i + j * n] = std::fmax(std::fabs(up[i]), std::fabs(down[i]));
    }
  }
  double *const row_size = point;
  for (std::size_t i = 0; i < n; ++i) {
    row_size[i] = 0;
    for (std::size_t j = 0; j < n; ++j)
      row_size[i] = std::fmax(row_size[i], std::fmax(std::fabs(jac[i + j * n]), std::fabs(diff[i + j * n])) * steps[j]);
  }
  double worst = 1;
  std::size_t worst_i = 0, worst_j = 0;
  bool wrong = false;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      const double tolerance = 1e-6 * row_size[i] + 1e3 * std::numeric_limits<double>::epsilon() * sizes[i + j * n];
      const double off = std::fabs(jac[i + j * n] - diff[i + j * n]) * steps[j];
      const double ratio = off / std::fmax(tolerance, std::numeric_limits<double>::min());
      if (ratio > worst) {
        worst = ratio;
        worst_i = i;
        worst_j = j;
        wrong = true;
      }
    }
  }
  if (wrong) {
    // The entry as the user's Jacobian gives it, in the unscaled variables.
    const double unscale = solve.s[worst_i] / solve.s[worst_j];
    const std::size_t at = worst_i + worst_j * n;
    format(warning.s, sizeof warning.s, msg::solve::jacobian_disagrees,
           solve.functions[jacobian].label, t, worst_i + 1, worst_j + 1, jac[at] * unscale + 0.0, diff[at] * unscale + 0.0);
  }
  return 2 * static_cast<std::int64_t>(n);
}

void refuse(const char *identifier, const char *pattern, ...) {
  Refusal r{identifier, {}};
  std::va_list args;
  va_start(args, pattern);
  std::vsnprintf(r.text.s, sizeof r.text.s, pattern, args);
  va_end(args);
  throw r;
}

// What ivpSolve's f is for a command: B with g, A(t) with b(t), or f itself.
constexpr Rhs rhs_of(const CommandTable &table) {
  if (table.leading_matrix) return Rhs::matrix_plus_g;
  if (table.functions[0].form == Form::time) return Rhs::linear;
  return Rhs::f;
}
static_assert(rhs_of(commands::rk) == Rhs::f && rhs_of(commands::stiff_a) == Rhs::f &&
              rhs_of(commands::expo_a) == Rhs::linear && rhs_of(commands::expo_u) == Rhs::matrix_plus_g);

double *reals(Blocks &blocks, const mxArray *array, std::size_t count) {
  double *out = blocks.take<double>(count);
  if (array && count > 0) read_real(array, out, count);
  return out;
}

const CommandTable &find_command(const Request &request) {
  char name[16] = "";
  mxGetString(request.command, name, sizeof name);
  for (const CommandTable *table : commands::all)
    if (std::strcmp(table->name, name) == 0) return *table;
  for (const methods::Method &method : methods::all)
    if (std::strcmp(method.row->name, name) == 0) return *method.row;
  // The automatic call takes F (and FJ, FT) as the stiff command does.
  if (std::strcmp(name, "auto") == 0) return commands::stiff;
  msg::raise_with("ivp:driver:request", msg::solve::unknown_command, name);
}

// The solve of a request, in host memory.
Solve &make_solve(const Request &request, Blocks &blocks) {
  const CommandTable &table = find_command(request);
  Solve &solve = *blocks.take<Solve>(1);
  solve.blocks = &blocks;
  solve.table = &table;
  solve.call.table = &table;
  solve.rhs = rhs_of(table);
  const std::size_t n = mxGetNumberOfElements(request.x0);
  solve.n = n;
  solve.call.n = static_cast<kiv_int>(n);
  const mxArray *functions = request.functions;
  const mxArray *labels = request.labels;
  for (std::size_t k = 0; k < table.functions.size(); ++k)
    take_function(solve.functions[k], mxGetCell(functions, k), mxGetCell(labels, k));
  double *const s = reals(blocks, request.scale, n);
  solve.s = s;
  if (mxGetNumberOfElements(request.scale_floor) == n && n > 0) {
    // The scale of x0, set as before every step.
    solve.scale_floor = reals(blocks, request.scale_floor, n);
    double *const x0 = reals(blocks, request.x0, n);
    scale_for(solve, x0, s);
  }
  solve.scaled = solve.scale_floor != nullptr || std::any_of(s, s + n, [](double v) { return v != 1; });
  if (solve.rhs == Rhs::matrix_plus_g) {
    double *const b = reals(blocks, request.B, n * n);
    if (solve.scale_floor) solve.b_given = reals(blocks, request.B, n * n);
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) b[i + j * n] *= s[j] / s[i];
    solve.b = b;
  }
  // F's value raised to 0 where a held component is at or below 0, as ode45;
  // a pair keeps the bound through its own steps and extension instead.
  const bool pair = methods::pair_of(solve.table) != nullptr;
  if (const std::size_t held = mxGetNumberOfElements(request.nonnegative); held > 0 && !pair) {
    double *const given = reals(blocks, request.nonnegative, held);
    std::size_t *const components = blocks.take<std::size_t>(held);
    for (std::size_t k = 0; k < held; ++k) components[k] = static_cast<std::size_t>(given[k]) - 1;
    solve.nonnegative = components;
    solve.nonnegative_count = held;
  }
  solve.vectorized = request.vectorized;
  solve.fd_floor = request.fd_floor;
  solve.group_of = blocks.take<std::size_t>(n);
  const mxArray *pattern = request.pattern;
  if (pattern && !mxIsEmpty(pattern) && mxIsSparse(pattern)) {
    const mwIndex *jc = mxGetJc(pattern), *ir = mxGetIr(pattern);
    std::size_t *starts = blocks.take<std::size_t>(n + 1);
    std::size_t *rows = blocks.take<std::size_t>(static_cast<std::size_t>(jc[n]));
    for (std::size_t j = 0; j <= n; ++j) starts[j] = jc[j];
    for (std::size_t k = 0; k < static_cast<std::size_t>(jc[n]); ++k) rows[k] = ir[k];
    std::size_t *used = blocks.take<std::size_t>(n);
    solve.groups = dense::column_groups(n, starts, rows, solve.group_of, used);
    solve.starts = starts;
    solve.rows = rows;
  } else {
    solve.groups = n;
    for (std::size_t j = 0; j < n; ++j) solve.group_of[j] = j;
  }
  std::int64_t work_size = 0;
  solve.structure = take_structure(solve, request, blocks, work_size);
  // Complex pairs on the dense path: the real parts' columns alone are
  // differenced, in the groups of their own pattern, each imaginary part's
  // column in its real part's group (never perturbed itself).
  solve.complex_pairs = request.complex_pairs && !solve.structure && n % 2 == 0;
  if (solve.complex_pairs) {
    const std::size_t half = n / 2;
    if (solve.starts) {
      std::size_t *used = blocks.take<std::size_t>(n);
      solve.groups = dense::column_groups(half, solve.starts, solve.rows, solve.group_of, used, n);
    } else {
      solve.groups = half;
      for (std::size_t j = 0; j < half; ++j) solve.group_of[j] = j;
    }
    for (std::size_t j = 0; j < half; ++j) solve.group_of[half + j] = solve.group_of[j];
  }
  prepare(solve);

  // The engine's arguments, shared by the run and the runs to output times.
  Step &step = *blocks.take<Step>(1);
  step.n = solve.call.n;
  step.b = solve.b;
  if (!solve.structure) work_size = table.work_size(static_cast<std::int64_t>(n));
  solve.mass = take_mass(solve, request, blocks, work_size);
  step.work = blocks.take<double>(static_cast<std::size_t>(work_size));
  if (solve.structure) {
    step.ml = solve.structure->ml;
    step.mu = solve.structure->mu;
    step.lu = solve.structure->lu;
  }
  step.eps = request.eps;
  step.p = request.p;
  const double hmax = std::fabs(request.hmax);
  const double t0 = request.t0;
  solve.span = request.tf - t0;
  solve.default_floor = std::isnan(request.hmin);
  step.run.h = std::fmin(std::fabs(request.h), hmax);
  step.run.hmin = solve.default_floor ? dense::default_floor(t0, solve.span) : request.hmin;
  step.run.hmax = hmax;
  solve.engine = &step;
  return solve;
}

}  // namespace ivp::driver
