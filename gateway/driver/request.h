// SPDX-License-Identifier: BSD-3-Clause
// The request ivpSolve hands its driver: every field declared once, below,
// with its kind, and read once, by parse(). A field missing, one not
// declared, or one of another kind is refused with a message that names it:
// a fault of ivpSolve's, not of its user. ivpDriver('fields') lists them.
#pragma once

#include <cstddef>

#include "mex.h"

namespace ivp::driver {

// The kinds of field: what the value must be, and the C++ type it is read
// into (the host's array itself where the driver reads it later).
namespace kind {
struct text {  // a row of characters
  using type = const mxArray *;
  static constexpr const char *what = "a text";
};
struct number {  // a real double scalar (NaN allowed)
  using type = double;
  static constexpr const char *what = "a real number";
};
struct flag {  // a real or logical scalar
  using type = bool;
  static constexpr const char *what = "true or false";
};
struct reals {  // a real double array, maybe empty
  using type = const mxArray *;
  static constexpr const char *what = "a real double array";
};
struct cells {  // a cell array
  using type = const mxArray *;
  static constexpr const char *what = "a cell array";
};
struct function {  // a handle, a name, or empty (not given)
  using type = const mxArray *;
  static constexpr const char *what = "a function handle, a name or []";
};
struct pattern {  // a sparse matrix, or empty
  using type = const mxArray *;
  static constexpr const char *what = "a sparse matrix or []";
};
struct matrix {  // a real double matrix, full or sparse, or empty
  using type = const mxArray *;
  static constexpr const char *what = "a real double matrix (full or sparse) or []";
};
}  // namespace kind

// name, kind, meaning.
#define IVP_REQUEST_FIELDS(X)                                                                        \
  X(mode, text, "'run' or 'check', as the verb")                                                     \
  X(command, text, "the command's name, as its table has it")                                        \
  X(functions, cells, "the user functions in the command's order ([]: formed by differences)")       \
  X(labels, cells, "how messages name each user function")                                           \
  X(B, reals, "ivpExpoU's matrix B, else []")                                                        \
  X(t0, number, "the start")                                                                         \
  X(tf, number, "the end")                                                                           \
  X(tout, reals, "the output times, t0 and tf included; [] for every step, refined")                 \
  X(refine, number, "points per step in the output with tout = []")                                  \
  X(x0, reals, "the state at t0, N values")                                                          \
  X(scale, reals, "the size of each component, N values")                                            \
  X(eps, number, "the engine's tolerance")                                                           \
  X(p, number, "where the engine's measure changes from absolute to relative")                       \
  X(h, number, "the first step")                                                                     \
  X(hmin, number, "the smallest step; NaN: one unit of the rounding of t")                          \
  X(hmax, number, "the largest step")                                                                \
  X(max_steps, number, "the most steps")                                                             \
  X(vectorized, flag, "F takes a matrix of states")                                                  \
  X(pattern, pattern, "the sparsity pattern of df/dx, or []")                                        \
  X(linear_solver, text, "W's back end: 'dense', 'banded' or 'sparse' (over pattern)")            \
  X(from_jpattern, flag, "pattern is the user's JPattern (else a Jacobian's structure)")           \
  X(fd_floor, number, "the floor of the difference increments, scaled")                              \
  X(scale_floor, reals, "[]: the scale is fixed; N values: before each step, s = max(|x|, floor)")     \
  X(complex_pairs, flag, "x0 is [real(x); imag(x)] of a complex x, f complex-analytic in x")         \
  X(events, function, "the events function")                                                         \
  X(events_label, text, "how messages name it")                                                      \
  X(events_t0, cells, "{value, isterminal, direction} at t0 (ivpSolve called it), or {}")            \
  X(output, function, "the output function")                                                         \
  X(output_label, text, "how messages name it")                                                      \
  X(output_sel, reals, "the components the output function is given, 1-based ([]: all)")           \
  X(nonnegative, reals, "the components kept at 0 or above, 1-based")                               \
  X(progress, flag, "show the time reached")                                                         \
  X(keep_mesh, flag, "return the steps, for a solution structure")                                  \
  X(mass, matrix, "the constant mass matrix M of M x' = f, full or sparse, or []")                  \
  X(mass_function, function, "M(t), a function of t alone (dense W), or []")

struct Request {
#define IVP_REQUEST_MEMBER(name, kind_name, meaning) kind::kind_name::type name;
  IVP_REQUEST_FIELDS(IVP_REQUEST_MEMBER)
#undef IVP_REQUEST_MEMBER
};

// The request in `array` (a 1-by-1 struct), every field checked; raises
// ivp:driver:request naming the first field that is missing, unknown or of
// another kind.
Request parse(const mxArray *array);

// The fields' names, a row cell, in their order above.
mxArray *field_list();

}  // namespace ivp::driver
