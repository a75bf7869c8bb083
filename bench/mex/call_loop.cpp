// SPDX-License-Identifier: BSD-3-Clause
// call_loop('F', count, t, x): evaluates F(t, x) count times exactly as the
// commands' callback bridge does (the same argument arrays refilled in place,
// one mexCallMATLAB, the result checked, copied and destroyed), and nothing
// else. It prices the user-function calls that no command can avoid.
#include <cstring>
#include <vector>

#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs != 4 || !mxIsChar(prhs[0])) mexErrMsgTxt("call_loop('F', count, t, x)");
  char name[256];
  mxGetString(prhs[0], name, sizeof name);
  const long count = static_cast<long>(mxGetScalar(prhs[1]));
  const std::size_t n = mxGetM(prhs[3]);
  mxArray *args[2] = {mxCreateDoubleMatrix(1, 1, mxREAL), mxCreateDoubleMatrix(n, 1, mxREAL)};
  std::vector<double> x(mxGetPr(prhs[3]), mxGetPr(prhs[3]) + n), out(n);
  const double t = mxGetScalar(prhs[2]);
  for (long k = 0; k < count; ++k) {
    *mxGetPr(args[0]) = t;
    std::memcpy(mxGetPr(args[1]), x.data(), n * sizeof(double));
    mxArray *result = nullptr;
    mexCallMATLAB(1, &result, 2, args, name);
    if (!result || !mxIsNumeric(result) || mxGetM(result) != n || mxGetN(result) != 1)
      mexErrMsgTxt("bad result");
    std::memcpy(out.data(), mxGetPr(result), n * sizeof(double));
    mxDestroyArray(result);
  }
  mxDestroyArray(args[1]);
  mxDestroyArray(args[0]);
  if (nlhs > 0) plhs[0] = mxCreateDoubleScalar(out.empty() ? 0 : out[0]);
}
