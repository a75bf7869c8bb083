// SPDX-License-Identifier: BSD-3-Clause
// ivpStiffA('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): stiff autonomous
// x' = f(x) by a Rosenbrock method. Its messages refer to the help of ivpStiff.
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec stiff_a_functions[] = {
    {"'F'", Form::state, Shape::vector},
    {"'FJ'", Form::state, Shape::matrix, " by "},
};

inline void stiff_a_step(Call &c, Step &s, const double &hmin) {
  SSTFA(&c.pass, callback_state<0>, callback_state<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0,
        &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable stiff_a{
    .name = "ivpStiffA",
    .help_topic = "ivpStiff",
    .leading_matrix = false,
    .functions = stiff_a_functions,
    .work_size = kiv_work_sstfa,
    .step = stiff_a_step,
};
static_assert(stiff_a.input_count() == 10, "the input count of the help text");

}  // namespace ivp::commands
