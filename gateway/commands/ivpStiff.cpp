// SPDX-License-Identifier: BSD-3-Clause
// The ivpStiff module over its table (ivpStiff.h).
#include "ivpStiff.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::stiff, nlhs, plhs, nrhs, prhs);
}
