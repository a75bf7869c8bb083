// SPDX-License-Identifier: BSD-3-Clause
// ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P): x' = B x + g(t, x).
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec expo_u_functions[] = {
    {"'FU'", Form::time_state, Shape::vector},
};

inline void expo_u_step(Call &c, Step &s, const double &hmin) {
  SXPOU(&c.pass, s.b, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h,
        s.work, &s.status);
}

inline constexpr CommandTable expo_u{
    .name = "ivpExpoU",
    .help_topic = "ivpExpoU",
    .leading_matrix = true,
    .functions = expo_u_functions,
    .work_size = kiv_work_sxpou,
    .step = expo_u_step,
};
static_assert(expo_u.input_count() == 10, "the input count of the help text");

}  // namespace ivp::commands
