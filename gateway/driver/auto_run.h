// SPDX-License-Identifier: BSD-3-Clause
// ivpSolve's automatic call (command 'auto'): the user's F under the stiff
// command's table (F, and FJ and FT by differences unless given), run by a
// SwitchingStepper over the explicit pair chosen by the tolerance and the
// Rosenbrock engine (dense, banded or sparse as the request's back end). The
// choice at the start (choose_start, from a look at rho(J)), the two sides
// over the solve, and what the result says of the methods. run.cpp drives
// it with the same loop and observers as any command's run.
#pragma once

#include "pair_stepper.h"
#include "request.h"
#include "solve.h"
#include "stepper.h"
#include "switching_stepper.h"

namespace ivp::driver {

struct AutoRun;

// The request is the automatic call's.
bool is_auto(const Request &request);

// With the engine stepper started at t0 (run.cpp's start): the pair's
// stepper, the look at the problem, the choice, the policy; the stepper the
// run's observers see.
AutoRun &auto_start(const Request &request, Solve &solve, Problem &problem, EngineStepper &engine,
                    PairStepper &own, Blocks &blocks);
DenseOutput &auto_stepper(AutoRun &a);

// One engine call of the method in use; where it fails, the other method
// from the same point, once there.
kiv_int auto_step(AutoRun &a, const double &floor);

// The Rosenbrock engine is the method in use (NonNegative's retries are
// its; the pair keeps the bound through its own steps and extension).
bool auto_engine_in_use(const AutoRun &a);

// The default Refine of the method in use (its table's).
int auto_refine(const AutoRun &a);

// The result's fields of the automatic call: the start, the switches, the
// method of each mesh piece and the pair's records.
void auto_results(AutoRun &a, mxArray *result);

}  // namespace ivp::driver
