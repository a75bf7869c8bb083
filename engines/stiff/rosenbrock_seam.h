// SPDX-License-Identifier: BSD-3-Clause
// For the tests and benchmarks alone, not the engine's interface: the
// Rosenbrock step under a control policy other than the engine's own, to
// measure what the engine's choice buys.
#pragma once

#include "control.h"
#include "rosenbrock.h"

namespace kiv::rosenbrock {

// rosenbrock::step with POLICY in place of control::rosenbrock, or under the
// engine's own where POLICY is null.
void step_under(const control::ErrorBased *policy, const rodas::Table &tab, const Problem &problem,
                const kiv_int &n, const double &hmin, const double &hmax, const double &eps, const double &p,
                double *x, double *t0, double *h, double *work, kiv_int *status);

}  // namespace kiv::rosenbrock
