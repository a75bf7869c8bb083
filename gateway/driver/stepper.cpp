// SPDX-License-Identifier: BSD-3-Clause
#include "stepper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ivp::driver {

bool state_by_method(Method &method, const dense::Segment &piece, const double *ya, double t, double *x,
                     double *y_at) {
  if (!method.advance(piece.ta, ya, t, y_at)) {
    dense::hermite(piece, t, x);
    return false;
  }
  for (std::size_t k = 0; k < piece.n; ++k) x[k] = method.s[k] * y_at[k];
  return true;
}

void Pieces::take(Blocks &blocks_, std::size_t n_, std::size_t limit_) {
  n = n_;
  limit = limit_;
  capacity = std::min<std::size_t>(limit, 8);
  blocks = &blocks_;
  slot = blocks->count;
  t = blocks->take<double>(capacity);
  x = blocks->take<double>(capacity * n);
  f = blocks->take<double>(capacity * n);
  y = blocks->take<double>(capacity * n);
  state = blocks->take<int>(capacity);
}

void Pieces::set(std::size_t k, double tk, const double *xk, const double *fk, const double *yk) {
  t[k] = tk;
  std::memcpy(x + k * n, xk, n * sizeof(double));
  std::memcpy(f + k * n, fk, n * sizeof(double));
  std::memcpy(y + k * n, yk, n * sizeof(double));
}

std::size_t Pieces::find(double s) const {
  const double direction = t[count - 1] < t[0] ? -1 : 1;
  std::size_t i = 0;
  while (i + 2 < count && direction * (s - t[i + 1]) >= 0) ++i;
  return i;
}

void Pieces::split(std::size_t i, double tm, const double *xm, const double *fm, const double *ym) {
  if (count == capacity) {
    capacity = std::min(2 * capacity, limit);
    t = blocks->grow<double>(slot, capacity);
    x = blocks->grow<double>(slot + 1, capacity * n);
    f = blocks->grow<double>(slot + 2, capacity * n);
    y = blocks->grow<double>(slot + 3, capacity * n);
    state = blocks->grow<int>(slot + 4, capacity);
  }
  for (std::size_t k = count; k > i + 1; --k) {
    set(k, t[k - 1], x + (k - 1) * n, f + (k - 1) * n, y + (k - 1) * n);
    state[k - 1] = state[k - 2];
  }
  set(i + 1, tm, xm, fm, ym);
  state[i] = state[i + 1] = unknown;
  ++count;
}

void EngineStepper::take(Blocks &blocks, Method &m, std::size_t n_, bool trusted_, bool bootstrap_) {
  method = &m;
  n = n_;
  trusted = trusted_;
  bootstrap = bootstrap_;
  for (double **p : {&ya, &yb, &y_f, &y_at, &f_at, &scratch, &x_a, &f_a, &x_b, &f_b}) *p = blocks.take<double>(n);
  // Pieces for checking the cubic, fewer where the state is large.
  const std::size_t most = std::clamp<std::size_t>((std::size_t{1} << 22) / (3 * n), 3, Pieces::most);
  pieces.take(blocks, n, trusted ? 2 : most);
}

void EngineStepper::start(double t0, const double *x0, const double *y0, const double *f0) {
  ta = t0;
  std::memcpy(ya, y0, n * sizeof(double));
  for (std::size_t i = 0; i < n; ++i) {
    x_a[i] = x0[i];
    f_a[i] = method->s[i] * f0[i];
  }
  xa = x_a;
  fa = f_a;
}

void EngineStepper::stepped(double t, double *y) {
  tb = t;
  std::memcpy(yb, y, n * sizeof(double));
  method->rhs(tb, yb, y_f);
  for (std::size_t i = 0; i < n; ++i) {
    x_b[i] = method->s[i] * yb[i];
    f_b[i] = method->s[i] * y_f[i];
  }
  xb = x_b;
  fb = f_b;
  pieces.count = 2;
  pieces.set(0, ta, x_a, f_a, ya);
  pieces.set(1, tb, x_b, f_b, yb);
  pieces.state[0] = trusted ? Pieces::cubic : Pieces::unknown;
}

void EngineStepper::next(double until) {
  method->move_to(tb, yb);
  std::swap(x_a, x_b);
  std::swap(f_a, f_b);
  std::swap(ya, yb);
  xa = x_a;
  fa = f_a;
  ta = until;
}

// Piece i's cubic against the engine at a point inside it, in the engine's
// own measure: it serves, or the piece is split there. The point is not the
// middle but the golden section, so that a piece over whole periods of an
// oscillation, where the cubic matches the state at both ends and at the
// middle, cannot pass: no whole number of periods ends there too.
constexpr double section = 0.3819660112501051;  // (3 - sqrt 5) / 2

// The cubic's error estimated by one evaluation of f: the quartic
// cubic + q u^2 (1 - u)^2 (u = (t - ta) / h) whose slope at the golden
// section is f there at the cubic's value departs from the cubic by at most
// |q| / 16. The cubic serves where that is within the step's tolerance (its
// values, not the quartic's, so that a solution's ivpEval gives the same).
// (A sextic from f at the other section, tried too, cost no engine run less
// on x'' = -x at tolerances 1e-8 to 1e-12: ivpRK's steps are long for
// interpolants of these orders.)
// The cubic may be off by this many of the step's tolerance between
// steps: a method of order 4 whose steps its cubic follows to within a
// few tolerances (bench/solve/README.md), the engine run where it does not;
// 4 costs Arenstorf's trajectory 29% more calls than its steps, 1 costs 70%.
constexpr double bootstrap_allowance = 4;

bool EngineStepper::cubic_estimate_serves(std::size_t i) {
  const dense::Segment piece = pieces.segment(i);
  const double h = piece.tb - piece.ta;
  const double at = piece.ta + section * h;
  const double *s = method->s;
  dense::hermite(piece, at, scratch);
  for (std::size_t k = 0; k < n; ++k) y_at[k] = scratch[k] / s[k];
  method->slope(at, y_at, f_at);
  dense::hermite_derivative(piece, at, scratch);
  const double bump_slope = 2 * section * (1 - section) * (1 - 2 * section);
  double departure = 0, size = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double q = h * (s[k] * f_at[k] - scratch[k]) / bump_slope;
    departure = std::fmax(departure, std::fabs(q) / 16 / s[k]);
    size = std::fmax(size, std::fmax(std::fabs(pieces.y[i * n + k]), std::fabs(pieces.y[(i + 1) * n + k])));
  }
  return departure <= bootstrap_allowance * method->eps * (size >= method->p ? size : 1);
}

void EngineStepper::examine(std::size_t i, bool may_split) {
  if (bootstrap && cubic_estimate_serves(i)) {
    pieces.state[i] = Pieces::cubic;
    return;
  }
  const double tm = pieces.t[i] + section * (pieces.t[i + 1] - pieces.t[i]);
  if (!method->advance(pieces.t[i], pieces.y + i * n, tm, y_at)) {
    pieces.state[i] = Pieces::cubic;  // nothing to check against
    return;
  }
  const double *s = method->s;
  dense::hermite(pieces.segment(i), tm, scratch);
  double error = 0, size = 0;
  for (std::size_t k = 0; k < n; ++k) {
    error = std::fmax(error, std::fabs(scratch[k] / s[k] - y_at[k]));
    size = std::fmax(size, std::fabs(y_at[k]));
  }
  // The engines' own test (engines/common/control.h): relative to the
  // largest component when that is at least P, else absolute.
  if (error <= method->eps * (size >= method->p ? size : 1)) {
    pieces.state[i] = Pieces::cubic;
  } else if (may_split && pieces.count < pieces.limit) {
    method->slope(tm, y_at, f_at);
    for (std::size_t k = 0; k < n; ++k) {
      scratch[k] = s[k] * y_at[k];
      f_at[k] *= s[k];
    }
    clip(scratch);
    pieces.split(i, tm, scratch, f_at, y_at);
  } else {
    pieces.state[i] = Pieces::engine;
  }
}

void EngineStepper::at(double t, double *x) {
  for (;;) {
    const std::size_t i = pieces.find(t);
    switch (pieces.state[i]) {
      case Pieces::unknown:
        examine(i);
        continue;
      case Pieces::cubic:
        dense::hermite(pieces.segment(i), t, x);
        clip(x);
        return;
      case Pieces::engine:
        state_by_method(*method, pieces.segment(i), pieces.y + i * n, t, x, y_at);
        clip(x);
        return;
    }
  }
}

void EngineStepper::few_inside(std::size_t count) {
  // One or two values inside the step cost the engine no more than a check.
  if (pieces.count == 2 && pieces.state[0] == Pieces::unknown && count <= 2) pieces.state[0] = Pieces::engine;
}

void EngineStepper::mesh(double until, MeshSink &sink) {
  const double direction = tb < ta ? -1 : 1;
  for (std::size_t i = 0; i + 1 < pieces.count && direction * (pieces.t[i] - until) < 0;) {
    if (pieces.state[i] == Pieces::unknown) {
      // A solution keeps the steps, no more: a step whose cubic does not
      // serve is marked so, for ivpEval to run the engine there.
      examine(i, false);
      continue;
    }
    const bool ok = pieces.state[i] == Pieces::cubic;
    if (direction * (pieces.t[i + 1] - until) < 0 || pieces.t[i + 1] == until) {
      sink.point(pieces.t[i + 1], pieces.x + (i + 1) * n, pieces.f + (i + 1) * n, ok);
    } else {
      // A terminal event inside the piece ends the solution there.
      at(until, scratch);
      dense::hermite_derivative(pieces.segment(i), until, f_at);
      sink.point(until, scratch, f_at, ok);
    }
    ++i;
  }
}

}  // namespace ivp::driver
