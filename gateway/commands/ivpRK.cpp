// SPDX-License-Identifier: BSD-3-Clause
// The ivpRK module over its table (ivpRK.h).
#include "ivpRK.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::rk, nlhs, plhs, nrhs, prhs);
}
