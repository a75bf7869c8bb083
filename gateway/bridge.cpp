// SPDX-License-Identifier: BSD-3-Clause
#include "bridge.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "messages.h"

namespace ivp {

namespace {

template <typename T>
void convert(const void *data, double *out, std::size_t count) {
  const T *values = static_cast<const T *>(data);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<double>(values[i]);
}

}  // namespace

void data_first(const mxArray *array) {
  if (mxIsNumeric(array)) static_cast<void>(mxGetData(array));
}

void read_real(const mxArray *array, double *out, std::size_t count) {
  if (mxIsSparse(array)) {
    // Sparse arrays hold doubles or logicals; scatter the stored entries.
    std::memset(out, 0, count * sizeof(double));
    const bool logical = mxIsLogical(array);
    const double *values = logical ? nullptr : mxGetPr(array);
    const mxLogical *truths = logical ? mxGetLogicals(array) : nullptr;
    const mwIndex *rows = mxGetIr(array);
    const mwIndex *column_starts = mxGetJc(array);
    const std::size_t m = mxGetM(array), columns = mxGetN(array);
    for (std::size_t j = 0; j < columns; ++j)
      for (mwIndex k = column_starts[j]; k < column_starts[j + 1]; ++k) {
        const std::size_t at = rows[k] + j * m;
        if (at < count) out[at] = logical ? static_cast<double>(truths[k]) : values[k];
      }
    return;
  }
  const void *data = mxGetData(array);  // the real parts
  switch (mxGetClassID(array)) {
    case mxDOUBLE_CLASS: std::memcpy(out, data, count * sizeof(double)); break;
    case mxSINGLE_CLASS: convert<float>(data, out, count); break;
    case mxINT8_CLASS: convert<std::int8_t>(data, out, count); break;
    case mxUINT8_CLASS: convert<std::uint8_t>(data, out, count); break;
    case mxINT16_CLASS: convert<std::int16_t>(data, out, count); break;
    case mxUINT16_CLASS: convert<std::uint16_t>(data, out, count); break;
    case mxINT32_CLASS: convert<std::int32_t>(data, out, count); break;
    case mxUINT32_CLASS: convert<std::uint32_t>(data, out, count); break;
    case mxINT64_CLASS: convert<std::int64_t>(data, out, count); break;
    case mxUINT64_CLASS: convert<std::uint64_t>(data, out, count); break;
    case mxLOGICAL_CLASS: convert<mxLogical>(data, out, count); break;  // ivpSolve takes true as 1
    default: std::memset(out, 0, count * sizeof(double)); break;  // not numeric: checked before
  }
}

void evaluate(Call &call, int index, const double *t, const double *x, double *out) {
  UserFunction &fn = call.functions[index];
  const std::size_t n = static_cast<std::size_t>(call.n);
  // Fresh arguments for every evaluation: the host may share an array's data
  // with what a user function keeps (a persistent or global copy of x), so an
  // array once handed over is never written again.
  mxArray *args[2];
  int count = 0;
  if (t) {
    args[count] = mxCreateDoubleMatrix(1, 1, mxREAL);
    *mxGetPr(args[count++]) = *t;
  }
  if (x) {
    args[count] = mxCreateDoubleMatrix(n, 1, mxREAL);
    std::memcpy(mxGetPr(args[count++]), x, n * sizeof(double));
  }

  mxArray *result = nullptr;
  mexCallMATLAB(1, &result, count, args, fn.name);
  while (count > 0) mxDestroyArray(args[--count]);

  if (result != nullptr) data_first(result);
  const bool vector = fn.spec->shape == Shape::vector;
  const std::size_t columns = vector ? 1 : n;
  if (result == nullptr || !mxIsNumeric(result) || mxGetNumberOfDimensions(result) != 2 || mxGetM(result) != n ||
      mxGetN(result) != columns)
    msg::raise(vector ? msg::vector_result(fn.name, call.n) : msg::matrix_result(fn.name, call.n, fn.spec->between));
  if (mxIsComplex(result)) msg::raise(msg::real_result(fn.name));
  read_real(result, out, n * columns);
  mxDestroyArray(result);
}

}  // namespace ivp
