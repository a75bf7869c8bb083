// SPDX-License-Identifier: BSD-3-Clause
// The ivpExpoU module over its table (ivpExpoU.h).
#include "ivpExpoU.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::expo_u, nlhs, plhs, nrhs, prhs);
}
