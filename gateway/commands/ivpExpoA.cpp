// SPDX-License-Identifier: BSD-3-Clause
// The ivpExpoA module over its table (ivpExpoA.h).
#include "ivpExpoA.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::expo_a, nlhs, plhs, nrhs, prhs);
}
