// SPDX-License-Identifier: BSD-3-Clause
// ivpExpo('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by the
// Lawson exponential method with the Jacobian split off.
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec expo_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by "},
};

inline void expo_step(Call &c, Step &s, const double &hmin) {
  SXPON(&c.pass, callback_time_state<0>, callback_time_state<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
        &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable expo{
    .name = "ivpExpo",
    .help_topic = "ivpExpo",
    .leading_matrix = false,
    .functions = expo_functions,
    .work_size = kiv_work_sxpon,
    .step = expo_step,
};
static_assert(expo.input_count() == 10, "the input count of the help text");

}  // namespace ivp::commands
