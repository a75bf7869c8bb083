// SPDX-License-Identifier: BSD-3-Clause
// The ivpExpo module over its table (ivpExpo.h).
#include "ivpExpo.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::expo, nlhs, plhs, nrhs, prhs);
}
