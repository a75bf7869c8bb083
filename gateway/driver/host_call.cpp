// SPDX-License-Identifier: BSD-3-Clause
#include "host_call.h"

#include <cstdio>
#include <cstring>
#include <string>

// Octave 7's headers capture `this` implicitly, which C++20 deprecates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated"
#include <octave/oct.h>
#include <octave/mxarray.h>
#include <octave/parse.h>
#pragma GCC diagnostic pop

namespace ivp::driver::host {

Outcome call(const void *handle, const char *name, const double *t, const double *x, std::size_t rows,
             std::size_t columns, std::size_t want_columns, double *out, char *described, std::size_t capacity) {
  octave_value_list args;
  if (t) args(args.length()) = *t;
  if (x) {
    Matrix m(static_cast<octave_idx_type>(rows), static_cast<octave_idx_type>(columns));
    std::memcpy(m.fortran_vec(), x, rows * columns * sizeof(double));
    args(args.length()) = m;
  }
  const octave_value_list results =
      handle ? octave::feval(static_cast<const mxArray *>(handle)->as_octave_value(), args, 1)
             : octave::feval(std::string(name), args, 1);
  if (results.length() < 1 || results(0).is_undefined()) {
    std::snprintf(described, capacity, "nothing");
    return Outcome::unfit;
  }
  const octave_value &value = results(0);
  const dim_vector dims = value.dims();
  const bool fits = (value.isnumeric() || value.islogical()) && dims.ndims() == 2 &&
                    static_cast<std::size_t>(dims(0)) == rows && static_cast<std::size_t>(dims(1)) == want_columns;
  if (!fits) {
    if (dims.ndims() != 2)
      std::snprintf(described, capacity, "an array of %d dimensions", static_cast<int>(dims.ndims()));
    else
      std::snprintf(described, capacity, "a %ld-by-%ld %s array", static_cast<long>(dims(0)),
                    static_cast<long>(dims(1)), value.class_name().c_str());
    return Outcome::unfit;
  }
  if (value.iscomplex()) return Outcome::complex;
  const NDArray values = value.array_value();
  std::memcpy(out, values.data(), rows * want_columns * sizeof(double));
  return Outcome::ok;
}

}  // namespace ivp::driver::host
