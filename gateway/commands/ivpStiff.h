// SPDX-License-Identifier: BSD-3-Clause
// ivpStiff('F', 'FJ', 'FT', T0, T, X, H, Hmin, Hmax, eps, P): stiff
// x' = f(t, x) by a Rosenbrock method.
// The command's table, shared by its module and ivpSolve's driver.
#pragma once

#include "bridge.h"

namespace ivp::commands {

inline constexpr UserFunctionSpec stiff_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by "},
    {"'FT'", Form::time_state, Shape::vector},
};

inline void stiff_step(Call &c, Step &s, const double &hmin) {
  SSTFN(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, &s.n, &hmin,
        &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable stiff{
    .name = "ivpStiff",
    .help_topic = "ivpStiff",
    .leading_matrix = false,
    .functions = stiff_functions,
    .work_size = kiv_work_sstfn,
    .step = stiff_step,
};
static_assert(stiff.input_count() == 11, "the input count of the help text");

}  // namespace ivp::commands
