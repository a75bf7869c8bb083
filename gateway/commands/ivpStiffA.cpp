// SPDX-License-Identifier: BSD-3-Clause
// The ivpStiffA module over its table (ivpStiffA.h).
#include "ivpStiffA.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::stiff_a, nlhs, plhs, nrhs, prhs);
}
