// SPDX-License-Identifier: BSD-3-Clause
// ivpRK('F', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by England's pair.
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec rk_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
};

inline void rk_step(Call &c, Step &s, const double &hmin) {
  SRKE(&c.pass, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h,
       s.work, &s.status);
}

inline constexpr CommandTable rk{
    .name = "ivpRK",
    .help_topic = "ivpRK",
    .leading_matrix = false,
    .functions = rk_functions,
    .work_size = kiv_work_srke,
    .step = rk_step,
};
static_assert(rk.input_count() == 9, "the input count of the help text");

}  // namespace ivp::commands
