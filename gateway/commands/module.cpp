// SPDX-License-Identifier: BSD-3-Clause
// A command's module: built once per command, IVP_COMMAND naming it.
#include "commands.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(ivp::commands::named(IVP_COMMAND), nlhs, plhs, nrhs, prhs);
}
