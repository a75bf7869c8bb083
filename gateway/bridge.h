// SPDX-License-Identifier: BSD-3-Clause
// The callback bridge: an engine's request for a value of a user function,
// forwarded to the host through mexCallMATLAB, its result checked before it
// is copied into the engine's output area.
#pragma once

#include "command.h"

namespace ivp {

// Evaluates user function `index` of the call at (t, x); t or x is null when
// the function's form does not take it. Raises the result-size message when
// the result is not numeric of the required size.
void evaluate(Call &call, int index, const double *t, const double *x, double *out);

// Asks for the data of a numeric array before anything else is asked of it:
// Octave (7.3) loses the dimensions it works out for an array that it holds
// in another form (a diagonal matrix such as -eye(n), a range) when its data
// is asked for later, some 80 bytes a call. Asked for first, nothing is lost.
void data_first(const mxArray *array);

// Reads `count` elements of a numeric (or logical) array as doubles, whatever
// its class and storage (full or sparse): the values the array stands for.
void read_real(const mxArray *array, double *out, std::size_t count);

inline Call &call_of(kiv_int *pass) { return *reinterpret_cast<Call *>(pass); }

template <int F>
void callback_time_state(kiv_int *pass, const kiv_int *, const double *t, const double *x, double *out) {
  Call &call = call_of(pass);
  call.evaluate(call, F, t, x, out);
}
template <int F>
void callback_state(kiv_int *pass, const kiv_int *, const double *x, double *out) {
  Call &call = call_of(pass);
  call.evaluate(call, F, nullptr, x, out);
}
template <int F>
void callback_time(kiv_int *pass, const kiv_int *, const double *t, double *out) {
  Call &call = call_of(pass);
  call.evaluate(call, F, t, nullptr, out);
}

}  // namespace ivp
