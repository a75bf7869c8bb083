// SPDX-License-Identifier: BSD-3-Clause
// A stepper with its dense output, as the run and its observers see it, and
// the one for the commands' engines. No host in it.
//
// The contract (DenseOutput): the run's loop takes a step; stepped(tb, y)
// is told the method's new point; from then until next(), the last step is
// [ta, tb], with the unscaled state and derivative at both ends (xa, fa, xb,
// fb), at(t, x) gives the state at any t in it, and mesh(until, sink) gives
// the points of the step that a solution structure keeps. next(until) makes
// the step's end (or `until`, where a terminal event cut it) the next
// step's start. A method with its own continuous extension, or a multistep
// method with its own history, is another implementation of DenseOutput:
// the observers, the events and ivpEval's evaluation use nothing else.
#pragma once

#include <cmath>
#include <cstddef>

#include "blocks.h"
#include "dense.h"

namespace ivp::driver {

// Where a step's mesh goes: each point after the step's start, with whether
// the interpolant serves on the piece before it.
struct MeshSink {
  virtual void point(double t, const double *x, const double *f, bool ok) = 0;

 protected:
  ~MeshSink() = default;
};

struct DenseOutput {
  std::size_t n = 0;
  double ta = 0, tb = 0;
  const double *xa = nullptr, *fa = nullptr, *xb = nullptr, *fb = nullptr;

  virtual void stepped(double t, double *y) = 0;
  virtual void at(double t, double *x) = 0;
  // A hint before values inside the step are asked for: `count` of them,
  // and no mesh (one or two may cost less straight from the method).
  virtual void few_inside(std::size_t count) = 0;
  virtual void mesh(double until, MeshSink &sink) = 0;
  virtual void next(double until) = 0;

 protected:
  ~DenseOutput() = default;
};

// What the engine stepper needs of a command's problem and engine, in the
// engine's scaled variables y = x ./ s (Problem in the driver, a fake in
// the tests).
struct Method {
  const double *s = nullptr;  // the scale of each component
  double eps = 0, p = 0;      // the engine's tolerance and measure
  // The engine run from (t_from, y_from) to t_to as the run runs it; false
  // when it could not get there.
  virtual bool advance(double t_from, const double *y_from, double t_to, double *y_to) = 0;
  // f at a step's end, whose user-function values the next step reuses.
  virtual void rhs(double t, const double *y, double *f) = 0;
  // f anywhere, nothing kept.
  virtual void slope(double t, const double *y, double *f) = 0;
  // The run's new point: the values rhs() found there become the memos.
  virtual void move_to(double t, const double *y) = 0;

 protected:
  ~Method() = default;
};

// The state at t in a piece from ta (ya there, scaled) to tb whose cubic
// does not serve: the method run from the piece's start, x = s .* y with y
// left in y_at; the cubic where the method cannot get there (false). The
// run's stepper and ivpEval's evaluation of a solution both use it.
bool state_by_method(Method &method, const dense::Segment &piece, const double *ya, double t, double *x,
                     double *y_at);

// The pieces of the step being processed: points at which the state is
// known, the step's ends and points between them that the engine was run to
// from a piece's start, each with f there (x and f unscaled, y scaled), and
// for each piece between two points whether its cubic Hermite polynomial
// serves: not yet known until a value inside it is wanted, then checked
// against the engine at its middle, which splits it where the cubic does not
// serve, up to `limit` points; past those, each value inside a piece
// comes from the engine run from its start. The blocks grow to the limit as
// splits need them (for a large state the limit is megabytes that most runs
// never touch).
struct Pieces {
  enum State { unknown, cubic, engine };
  static constexpr std::size_t most = 257;
  std::size_t n, count, capacity, limit;
  double *t, *x, *f, *y;
  int *state;
  Blocks *blocks;
  int slot;  // the block of t; those of x, f, y and state follow it

  void take(Blocks &blocks_, std::size_t n_, std::size_t limit_);
  void set(std::size_t k, double tk, const double *xk, const double *fk, const double *yk);
  dense::Segment segment(std::size_t i) const {
    return dense::Segment{t[i], t[i + 1], x + i * n, f + i * n, x + (i + 1) * n, f + (i + 1) * n, n};
  }
  // The piece that holds time s (the last one whose start it is not before).
  std::size_t find(double s) const;
  // Splits piece i at tm, where the state is xm (ym) and f is fm.
  void split(std::size_t i, double tm, const double *xm, const double *fm, const double *ym);
};

// A command's engine as a stepper: the cubic Hermite polynomial of each step
// where it serves, trusted (ivpRK, whose steps resolve the solution and
// whose f is not stiff) or checked against the engine at the middle of each
// piece in the engine's own measure (a stiff step's f at its ends is off by
// the stiffness times the state's error, and an exponential step may span
// what no cubic follows), else the engine run from the piece's start.
struct EngineStepper final : DenseOutput {
  Method *method = nullptr;
  bool trusted = false;
  // Before the engine, each piece's cubic is checked by one evaluation of
  // f: at the golden section, f at the cubic's value fixes a quartic
  // through the same ends; where the two differ by no more than the step's
  // tolerance, the cubic serves. For a method whose steps resolve the
  // solution (ivpRK): no engine run where it serves.
  bool bootstrap = false;
  // NonNegative: the components that no value the stepper gives (inside a
  // step, or at a point it splits a step at) has below 0.
  const std::size_t *nonnegative = nullptr;
  std::size_t nonnegative_count = 0;
  Pieces pieces{};
  double *ya = nullptr, *yb = nullptr, *y_f = nullptr, *y_at = nullptr, *f_at = nullptr, *scratch = nullptr;
  double *x_a = nullptr, *f_a = nullptr, *x_b = nullptr, *f_b = nullptr;

  // The stepper of `method` for n components; its start t0, where the state
  // is x0 (y0 scaled) and f0 = f(t0, y0) is known (scaled).
  void take(Blocks &blocks, Method &m, std::size_t n_, bool trusted_, bool bootstrap_ = false);
  void start(double t0, const double *x0, const double *y0, const double *f0);

  void stepped(double t, double *y) override;
  void at(double t, double *x) override;
  void few_inside(std::size_t count) override;
  void mesh(double until, MeshSink &sink) override;
  void next(double until) override;

 private:
  void examine(std::size_t i, bool may_split = true);
  bool cubic_estimate_serves(std::size_t i);
  void clip(double *x) const {
    for (std::size_t k = 0; k < nonnegative_count; ++k) x[nonnegative[k]] = std::fmax(x[nonnegative[k]], 0.0);
  }
};

}  // namespace ivp::driver
