// SPDX-License-Identifier: BSD-3-Clause
// ivpExpoA('FA', 'FI', T0, T, X, H, Hmin, Hmax, eps, P): x' = A(t) x + b(t).
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"
#include "messages.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec expo_a_functions[] = {
    {"'FA'", Form::time, Shape::matrix, "x"},
    {"'FI'", Form::time, Shape::vector},
};

inline void expo_a_step(Call &c, Step &s, const double &hmin) {
  SXPOI(&c.pass, callback_time<0>, callback_time<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0,
        &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable expo_a{
    .name = "ivpExpoA",
    .help_topic = "ivpExpoA",
    .leading_matrix = false,
    .functions = expo_a_functions,
    .fixed_output_count_message = msg::expo_a_output_count,
    .work_size = kiv_work_sxpoi,
    .step = expo_a_step,
};
static_assert(expo_a.input_count() == 10, "the input count of the help text");

}  // namespace ivp::commands
