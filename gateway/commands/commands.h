// SPDX-License-Identifier: BSD-3-Clause
// The six commands, one table each, in the order ivpSolve and `help ivp` list
// them. Everything else is made from these tables: each command's module
// (module.cpp, built once per name), ivpSolve's driver and its command table,
// the build's list of commands with their engines, and the listings of the
// commands: their lines in help ivp (.summary), in help ivpSolve (the
// SolveUsage array) and in the package's INDEX (.category). cmake/inventory.cmake
// reads those from this file: keep .name, .help_topic and .engine on one line,
// each other field it reads on a line of its own, and each SolveUsage on one
// line, with texts free of double quotes, backslashes and semicolons.
// A command's help text is gateway/help/<name>.m, built from its head.
// What ivpSolve and its driver make of a command is in its row too (whether
// the cubic between steps serves unchecked, the default Refine, F alone,
// which function is the Jacobian, the advice after a failure, the Stats
// hint): nothing else tests a command's name.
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

inline constexpr SolveUsage rk_usage[] = {
    {"f", "non-stiff x' = f(t, x)"},
};

inline constexpr CommandTable rk{
    .name = "ivpRK", .help_topic = "ivpRK", .engine = "kiv_rke",
    .summary = "non-stiff x' = f(t, x): England's explicit Runge-Kutta pair",
    .category = "Non-stiff problems",
    .leading_matrix = false,
    .functions = rk_functions,
    .work_size = kiv_work_srke,
    .step = rk_step,
    .solve_layout = "@(t, x) f",
    .solve_usage = rk_usage,
    .interpolant_trusted = true,
    .solve_reltol = 1e-7,
    .f_alone = true,
    .failure_advice = "; if the problem is stiff, use ivpStiff",
    .stiff_hint = "  (that many evaluations for a smooth solution suggest a stiff problem: try ivpStiff)",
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

inline void stiff_band_step(Call &c, Step &s, const double &hmin) {
  SSTFN_BAND(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, &s.ml, &s.mu, &s.n,
             &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
}

inline void stiff_sparse_step(Call &c, Step &s, const double &hmin) {
  SSTFN_SPARSE(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, s.lu, &s.n, &hmin,
               &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr SolveUsage stiff_usage[] = {
    {"f", "stiff x' = f(t, x)"},
    {"{f, J, dfdt}", "the same with df/dx and df/dt"},
};

inline constexpr CommandTable stiff{
    .name = "ivpStiff", .help_topic = "ivpStiff", .engine = "kiv_stf",
    .summary = "stiff x' = f(t, x): Rosenbrock method RODASP, with FJ and FT",
    .category = "Stiff problems",
    .leading_matrix = false,
    .functions = stiff_functions,
    .work_size = kiv_work_sstfn,
    .step = stiff_step,
    .solve_layout = "{F, FJ, FT} (FJ and FT may be left out or [])",
    .solve_usage = stiff_usage,
    .f_alone = true,
    .jacobian_index = 1,
    .failure_advice = "; a wrong Jacobian (CheckJacobian warns at the start) can cause this too",
    .band_step = stiff_band_step,
    .sparse_step = stiff_sparse_step,
    .band_work_size = kiv_work_sstfn_band,
    .sparse_work_size = kiv_work_sstfn_sparse,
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

inline void stiff_a_band_step(Call &c, Step &s, const double &hmin) {
  SSTFA_BAND(&c.pass, callback_state<0>, callback_state<1>, &s.ml, &s.mu, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p,
             s.x, &s.run.t0, &s.run.h, s.work, &s.status);
}

inline void stiff_a_sparse_step(Call &c, Step &s, const double &hmin) {
  SSTFA_SPARSE(&c.pass, callback_state<0>, callback_state<1>, s.lu, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x,
               &s.run.t0, &s.run.h, s.work, &s.status);
}

inline constexpr SolveUsage stiff_a_usage[] = {
    {"{f, J}", "stiff autonomous x' = f(x)"},
};

inline constexpr CommandTable stiff_a{
    .name = "ivpStiffA", .help_topic = "ivpStiff", .engine = "kiv_stf",
    .summary = "stiff autonomous x' = f(x): the same method, no FT",
    .category = "Stiff problems",
    .leading_matrix = false,
    .functions = stiff_a_functions,
    .work_size = kiv_work_sstfa,
    .step = stiff_a_step,
    .solve_layout = "{F, FJ} of x alone (FJ may be left out or [])",
    .solve_usage = stiff_a_usage,
    .f_alone = true,
    .jacobian_index = 1,
    .failure_advice = "; a wrong Jacobian (CheckJacobian warns at the start) can cause this too",
    .band_step = stiff_a_band_step,
    .sparse_step = stiff_a_sparse_step,
    .band_work_size = kiv_work_sstfa_band,
    .sparse_work_size = kiv_work_sstfa_sparse,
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

inline constexpr SolveUsage expo_usage[] = {
    {"{f, J}", "x' = f(t, x), a dominant linear part"},
};

inline constexpr CommandTable expo{
    .name = "ivpExpo", .help_topic = "ivpExpo", .engine = "kiv_xpo",
    .summary = "x' = f(t, x) with a dominant linear part: Lawson exponential method",
    .category = "Exponential methods",
    .leading_matrix = false,
    .functions = expo_functions,
    .work_size = kiv_work_sxpon,
    .step = expo_step,
    .solve_layout = "{F, FJ} (FJ may be left out or [])",
    .solve_usage = expo_usage,
    .f_alone = true,
    .jacobian_index = 1,
    .failure_advice = "; a wrong Jacobian (CheckJacobian warns at the start) can cause this too",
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

inline constexpr SolveUsage expo_a_usage[] = {
    {"{A, b}", "linear x' = A(t) x + b(t)"},
};

inline constexpr CommandTable expo_a{
    .name = "ivpExpoA", .help_topic = "ivpExpoA", .engine = "kiv_xpo",
    .summary = "linear x' = A(t) x + b(t): exponential method, A at midpoints",
    .category = "Exponential methods",
    .leading_matrix = false,
    .functions = expo_a_functions,
    .fixed_output_count_message = msg::expo_a_output_count,
    .work_size = kiv_work_sxpoi,
    .step = expo_a_step,
    .solve_layout = "{FA, FI}, both of t alone",
    .solve_usage = expo_a_usage,
    .failure_advice = "; check that the matrices are finite there",
};

// ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P): x' = B x + g(t, x).
inline constexpr UserFunctionSpec expo_u_functions[] = {
    {"'FU'", Form::time_state, Shape::vector},
};

inline void expo_u_step(Call &c, Step &s, const double &hmin) {
  SXPOU(&c.pass, s.b, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, &s.p, s.x, &s.run.t0, &s.run.h,
        s.work, &s.status);
}

inline constexpr SolveUsage expo_u_usage[] = {
    {"{B, g}", "x' = B x + g(t, x), B a constant matrix"},
};

inline constexpr CommandTable expo_u{
    .name = "ivpExpoU", .help_topic = "ivpExpoU", .engine = "kiv_xpo",
    .summary = "x' = B x + g(t, x), B constant: exponential method, B x exact",
    .category = "Exponential methods",
    .leading_matrix = true,
    .functions = expo_u_functions,
    .work_size = kiv_work_sxpou,
    .step = expo_u_step,
    .solve_layout = "{B, FU} with B the N-by-N matrix",
    .solve_usage = expo_u_usage,
    .failure_advice = "; check that the matrices are finite there",
};

inline constexpr const CommandTable *all[] = {&rk, &stiff, &stiff_a, &expo, &expo_a, &expo_u};

// The table of the command called `name`, at compile time.
consteval const CommandTable &named(std::string_view name) {
  for (const CommandTable *table : all)
    if (name == table->name) return *table;
  throw "no command of that name in commands.h";
}

}  // namespace ivp::commands
