// SPDX-License-Identifier: BSD-3-Clause
// One run of ivpSolve's driver: the command's table and engine, the user
// functions as ivpSolve was given them (handles, names, a constant matrix,
// or nothing where the driver forms a Jacobian or df/dt by differences), the
// scale of each component, and the values of the user functions at the
// current point (the start of the engine's next step), which every try of
// that step, and every run from there to an output time, asks for again.
//
// The engine integrates y = x ./ s. Every user function is called with x and
// its result scaled to match: f ./ s, diag(1 ./ s) J diag(s), likewise A, b,
// B and g. A result that is not what the function must return ends the run
// with a message that names the function (Refusal).
//
// Memory, as in the frame: everything comes from the host (mxCalloc,
// mxCreate*), so that an error or an interrupt inside a user function, which
// unwinds through the engine, leaves nothing behind; no destructors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "command.h"
#include "host.h"
#include "messages.h"
#include "request.h"
#include "stepper.h"

namespace ivp::driver {

// A message for ivpSolve to raise, with its identifier: the driver's own
// faults (a user function's result of the wrong kind) end the run by
// throwing this past the engine to the driver's entry, which returns it.
struct Refusal {
  const char *identifier;
  msg::Text text;
};

// Ends the run with a message (a printf format) for ivpSolve to raise.
[[noreturn]] void refuse(const char *identifier, const char *pattern, ...);

// How the right-hand side f is made of the user functions.
enum class Rhs {
  f,              // F itself (ivpRK, ivpStiff, ivpStiffA, ivpExpo)
  matrix_plus_g,  // B y + FU(t, y) (ivpExpoU)
  linear,         // FA(t) y + FI(t) (ivpExpoA)
};

// The value of a user function at the current point (t, y); `pending` holds
// the value at the next point until the run moves there.
struct Memo {
  bool valid;
  double t;
  double *value, *pending;
};

struct Structure;
struct Mass;

struct Solve {
  Call call;  // first: the callbacks find the solve from the pass-through integer
  Blocks *blocks;
  const CommandTable *table;
  Rhs rhs;
  std::size_t n;
  Function functions[max_functions];
  const double *s;   // the scale of each component
  bool scaled;
  const double *b;   // ivpExpoU: B in the scaled variables

  // A scale set anew before each step (null floor: fixed): s_i =
  // max(|x_i|, floor_i), so that the engines' measure on y with P = 1
  // holds each component to |e_i| <= eps max(|x_i|, floor_i).
  const double *scale_floor;
  const double *b_given;   // ivpExpoU: B as given

  // NonNegative, as ode45 holds it: where such a component is at or below 0,
  // F's value for it is raised to 0 (F itself, not B x + g or A x + b).
  const std::size_t *nonnegative;
  std::size_t nonnegative_count;

  // Finite differences of F for FJ and FT.
  double fd_floor;   // the floor of the increments, in the scaled variables
  bool vectorized;   // F takes a matrix of states, one column each
  bool vectorized_checked;  // its first call matched F at the state alone
  std::size_t groups;
  std::size_t *group_of;                    // each column's group
  // The state is [real(x); imag(x)] of a complex x with f complex-analytic
  // in x: a difference of a real part gives the columns of both parts (the
  // imaginary part's from the Cauchy-Riemann equations), N calls, not 2N.
  bool complex_pairs;
  const std::size_t *starts, *rows;         // the pattern's rows, column by column (null: full)
  std::int64_t fd_count;
  Structure *structure;  // df/dx banded or sparse (structure.h); null: dense

  // The current point and the memos there.
  double t_now;
  double *y_now;
  Memo memo[max_functions];

  // The engine's arguments that every run shares (the work array, eps, P,
  // Hmax and the floor), for runs to output times inside a step.
  Step *engine;
  double span;
  bool default_floor;

  // Scratch (for the differences N * (2N + 3) reals), N more, and the states
  // handed to the user functions, scaled back (with Scale).
  double *scratch, *column, *arguments;

  Mass *mass;  // M x' = f (mass.h); null: x' = f
};

// The solve of a request, in host memory: its command, functions, scale,
// pattern, and the engine's arguments.
Solve &make_solve(const Request &request, Blocks &blocks);

// `count` reals of the array (none of it where it is null), in a block.
double *reals(Blocks &blocks, const mxArray *array, std::size_t count);

// Sets up a solve's functions and scratch; make_solve fills in the rest.
void prepare(Solve &solve);

// The engine's requests, through the command table's callbacks.
void engine_request(Call &call, int index, const double *t, const double *y, double *out);

// f(t, y) in the scaled variables, from the user functions, whose values
// there are kept as pending: move_to(t, y) makes them the memos.
void rhs(Solve &solve, double t, const double *y, double *f);

// f(t, y) in the scaled variables at any point, the memos untouched.
void slope(Solve &solve, double t, const double *y, double *f);

// With a scale set anew before each step: the scale for the state x (the
// current point's, unscaled), y rescaled into it, and the memos, B and the
// scaled state y_now with it. False (nothing changed) when the scale is the
// same or fixed.
bool rescale(Solve &solve, const double *x, double *y);

// The scale for the state x, into s.
void scale_for(Solve &solve, const double *x, double *s);

// Makes (t, y) the current point, with the values rhs() found there.
void move_to(Solve &solve, double t, const double *y);

// Integrates from (t_from, y_from) to t_to with the command's engine, as the
// run does (one engine step a pass, the cap, the floor), into y_to: the
// state at an output time inside a step. False when the engine could not.
bool advance(Solve &solve, double t_from, const double *y_from, double t_to, double *y_to);

// One engine call of a run, with the cap Hmax on every step and the floor
// following t when it is left to its default.
kiv_int engine_step(Solve &solve, Step &step, const double &floor);

// Calls user function `index` at (t, y) with y holding `columns` states (more
// than one only for a vectorized F), scales its result and writes it to out.
void call_user(Solve &solve, int index, const double *t, const double *y, std::size_t columns, double *out);

// F at (t, y) from the memo of the current point, or evaluated; F at the
// columns of `points` (N by count). Both counted as differences.
void f_at(Solve &solve, const double *t, const double *y, double *f);
void f_columns(Solve &solve, const double *t, const double *points, std::size_t count, double *values);

// The warning of ivpSolve's CheckJacobian (empty when the Jacobian agrees with
// central differences of F at (t, y)), and the evaluations of F it took.
std::int64_t check_jacobian(Solve &solve, double t, const double *y, double sigma, msg::Text &warning);

// The solve's problem and engine as a stepper sees them.
struct Problem final : Method {
  Solve *solve = nullptr;

  explicit Problem(Solve &of) : solve(&of) {
    s = of.s;
    eps = of.engine->eps;
    p = of.engine->p;
  }
  bool advance(double t_from, const double *y_from, double t_to, double *y_to) override {
    return driver::advance(*solve, t_from, y_from, t_to, y_to);
  }
  void rhs(double t, const double *y, double *f) override { driver::rhs(*solve, t, y, f); }
  void slope(double t, const double *y, double *f) override { driver::slope(*solve, t, y, f); }
  void move_to(double t, const double *y) override { driver::move_to(*solve, t, y); }
};

}  // namespace ivp::driver
