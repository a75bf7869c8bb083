// SPDX-License-Identifier: BSD-3-Clause
// The six commands, one table each, in the order ivpSolve and `help ivp` list
// them. Everything else is made from these tables: each command's module
// (module.cpp, built once per name), ivpSolve's driver and its command table,
// and the build's list of commands with their engines (cmake/inventory.cmake
// reads the line of .name, .help_topic and .engine, so keep it on one line).
// A command's help text is gateway/help/<name>.m, built from its head.
#pragma once

#include <string_view>

#include "bridge.h"
#include "messages.h"

namespace ivp::commands {

// ivpRK('F', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by England's pair.
inline constexpr UserFunctionSpec rk_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
};

inline void rk_step(Call &c, Step &s, const double &hmin) {
  SRKE(&c.pass, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h,
       s.work, &s.status);
}

inline constexpr CommandTable rk{
    .name = "ivpRK", .help_topic = "ivpRK", .engine = "kiv_rke",
    .leading_matrix = false,
    .functions = rk_functions,
    .work_size = kiv_work_srke,
    .step = rk_step,
    .solve_layout = "@(t, x) f",
};

// ivpStiff('F', 'FJ', 'FT', T0, T, X, H, Hmin, Hmax, eps, P): stiff
// x' = f(t, x) by a Rosenbrock method.
inline constexpr UserFunctionSpec stiff_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by ", true},
    {"'FT'", Form::time_state, Shape::vector, "", true},
};

inline void stiff_step(Call &c, Step &s, const double &hmin) {
  SSTFN(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, &s.n, &hmin,
        &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable stiff{
    .name = "ivpStiff", .help_topic = "ivpStiff", .engine = "kiv_stf",
    .leading_matrix = false,
    .functions = stiff_functions,
    .work_size = kiv_work_sstfn,
    .step = stiff_step,
    .solve_layout = "{F, FJ, FT} (FJ and FT may be left out or [])",
};

// ivpStiffA('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): stiff autonomous
// x' = f(x) by a Rosenbrock method. Its messages refer to "help ivpStiff".
inline constexpr UserFunctionSpec stiff_a_functions[] = {
    {"'F'", Form::state, Shape::vector},
    {"'FJ'", Form::state, Shape::matrix, " by ", true},
};

inline void stiff_a_step(Call &c, Step &s, const double &hmin) {
  SSTFA(&c.pass, callback_state<0>, callback_state<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0,
        &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable stiff_a{
    .name = "ivpStiffA", .help_topic = "ivpStiff", .engine = "kiv_stf",
    .leading_matrix = false,
    .functions = stiff_a_functions,
    .work_size = kiv_work_sstfa,
    .step = stiff_a_step,
    .solve_layout = "{F, FJ} of x alone (FJ may be left out or [])",
};

// ivpExpo('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by the
// Lawson exponential method with the Jacobian split off.
inline constexpr UserFunctionSpec expo_functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by ", true},
};

inline void expo_step(Call &c, Step &s, const double &hmin) {
  SXPON(&c.pass, callback_time_state<0>, callback_time_state<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
        &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable expo{
    .name = "ivpExpo", .help_topic = "ivpExpo", .engine = "kiv_xpo",
    .leading_matrix = false,
    .functions = expo_functions,
    .work_size = kiv_work_sxpon,
    .step = expo_step,
    .solve_layout = "{F, FJ} (FJ may be left out or [])",
};

// ivpExpoA('FA', 'FI', T0, T, X, H, Hmin, Hmax, eps, P): x' = A(t) x + b(t)
// by the Lawson exponential method, A taken at midpoints.
inline constexpr UserFunctionSpec expo_a_functions[] = {
    {"'FA'", Form::time, Shape::matrix, "x"},
    {"'FI'", Form::time, Shape::vector},
};

inline void expo_a_step(Call &c, Step &s, const double &hmin) {
  SXPOI(&c.pass, callback_time<0>, callback_time<1>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0,
        &s.run.h, s.work, &s.status);
}

inline constexpr CommandTable expo_a{
    .name = "ivpExpoA", .help_topic = "ivpExpoA", .engine = "kiv_xpo",
    .leading_matrix = false,
    .functions = expo_a_functions,
    .fixed_output_count_message = msg::expo_a_output_count,
    .work_size = kiv_work_sxpoi,
    .step = expo_a_step,
    .solve_layout = "{FA, FI}, both of t alone",
};

// ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P): x' = B x + g(t, x).
inline constexpr UserFunctionSpec expo_u_functions[] = {
    {"'FU'", Form::time_state, Shape::vector},
};

inline void expo_u_step(Call &c, Step &s, const double &hmin) {
  SXPOU(&c.pass, s.b, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h,
        s.work, &s.status);
}

inline constexpr CommandTable expo_u{
    .name = "ivpExpoU", .help_topic = "ivpExpoU", .engine = "kiv_xpo",
    .leading_matrix = true,
    .functions = expo_u_functions,
    .work_size = kiv_work_sxpou,
    .step = expo_u_step,
    .solve_layout = "{B, FU} with B the N-by-N matrix",
};

inline constexpr const CommandTable *all[] = {&rk, &stiff, &stiff_a, &expo, &expo_a, &expo_u};

// The table of the command called `name`, at compile time.
consteval const CommandTable &named(std::string_view name) {
  for (const CommandTable *table : all)
    if (name == table->name) return *table;
  throw "no command of that name in commands.h";
}

}  // namespace ivp::commands
