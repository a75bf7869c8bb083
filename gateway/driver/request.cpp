// SPDX-License-Identifier: BSD-3-Clause
#include "request.h"

#include <cstring>
#include <iterator>

#include "messages.h"

namespace ivp::driver {

namespace {

bool real_double(const mxArray *a) { return mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a); }

bool fits(kind::text, const mxArray *a) { return mxIsChar(a) && mxGetM(a) <= 1; }
bool fits(kind::number, const mxArray *a) { return real_double(a) && mxGetNumberOfElements(a) == 1; }
bool fits(kind::flag, const mxArray *a) {
  return (mxIsLogical(a) || real_double(a)) && mxGetNumberOfElements(a) == 1;
}
bool fits(kind::reals, const mxArray *a) { return real_double(a) || (mxIsEmpty(a) && mxIsNumeric(a)); }
bool fits(kind::cells, const mxArray *a) { return mxIsCell(a); }
bool fits(kind::function, const mxArray *a) {
  return mxIsClass(a, "function_handle") || (mxIsChar(a) && mxGetM(a) == 1) || (mxIsEmpty(a) && !mxIsCell(a));
}
bool fits(kind::pattern, const mxArray *a) { return mxIsEmpty(a) || (mxIsSparse(a) && !mxIsComplex(a)); }
bool fits(kind::matrix, const mxArray *a) {
  return (mxIsEmpty(a) && mxIsNumeric(a)) || (mxIsDouble(a) && !mxIsComplex(a) && mxGetNumberOfDimensions(a) == 2);
}

const mxArray *read(kind::text, const mxArray *a) { return a; }
double read(kind::number, const mxArray *a) { return mxGetScalar(a); }
bool read(kind::flag, const mxArray *a) { return mxGetScalar(a) != 0; }
const mxArray *read(kind::reals, const mxArray *a) { return a; }
const mxArray *read(kind::cells, const mxArray *a) { return a; }
const mxArray *read(kind::function, const mxArray *a) { return a; }
const mxArray *read(kind::pattern, const mxArray *a) { return a; }
const mxArray *read(kind::matrix, const mxArray *a) { return a; }

#define IVP_REQUEST_NAME(name, kind_name, meaning) #name,
constexpr const char *names[] = {IVP_REQUEST_FIELDS(IVP_REQUEST_NAME)};
#undef IVP_REQUEST_NAME

template <class Kind>
typename Kind::type take(const mxArray *array, const char *name) {
  const mxArray *value = mxGetField(array, 0, name);
  if (value == nullptr) msg::raise_with("ivp:driver:request", msg::solve::request_missing, name);
  if (!fits(Kind{}, value)) msg::raise_with("ivp:driver:request", msg::solve::request_kind, name, Kind::what);
  return read(Kind{}, value);
}

}  // namespace

Request parse(const mxArray *array) {
  if (!mxIsStruct(array) || mxGetNumberOfElements(array) != 1)
    msg::raise_with("ivp:driver:request", msg::solve::request_not_struct);
  const int given = mxGetNumberOfFields(array);
  for (int k = 0; k < given; ++k) {
    const char *name = mxGetFieldNameByNumber(array, k);
    bool known = false;
    for (const char *declared : names) known = known || std::strcmp(declared, name) == 0;
    if (!known) msg::raise_with("ivp:driver:request", msg::solve::request_unknown, name);
  }
  Request request;
#define IVP_REQUEST_TAKE(name, kind_name, meaning) request.name = take<kind::kind_name>(array, #name);
  IVP_REQUEST_FIELDS(IVP_REQUEST_TAKE)
#undef IVP_REQUEST_TAKE
  return request;
}

mxArray *field_list() {
  mxArray *list = mxCreateCellMatrix(1, std::size(names));
  for (std::size_t k = 0; k < std::size(names); ++k) mxSetCell(list, k, mxCreateString(names[k]));
  return list;
}

}  // namespace ivp::driver
