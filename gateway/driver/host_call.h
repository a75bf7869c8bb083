// SPDX-License-Identifier: BSD-3-Clause
// A user function called through Octave's own interface rather than MEX's:
// the arguments and the result as Octave's values, so that no MEX arrays are
// made for them and a handle is called as it is, not through feval found by
// name. In Octave this is a quarter to a third of the cost of a cheap
// right-hand side's evaluation. The driver uses it when built for Octave
// (HAVE_OCTAVE, which Octave's mex.h defines); built for MATLAB it calls
// through mexCallMATLAB. This header includes neither mex.h nor Octave's.
#pragma once

#include <cstddef>

namespace ivp::driver::host {

enum class Outcome { ok, unfit, complex };

// Calls the function in `handle` (the host's array of a function handle) or
// named `name`, with t unless it is null, and x (rows by columns) unless it
// is null, for one output. When the result is numeric or logical, real, and
// rows by want_columns, writes its values to out (as doubles) and returns ok;
// otherwise says what it was in `described`.
Outcome call(const void *handle, const char *name, const double *t, const double *x, std::size_t rows,
             std::size_t columns, std::size_t want_columns, double *out, char *described, std::size_t capacity);

}  // namespace ivp::driver::host
