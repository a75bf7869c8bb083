// SPDX-License-Identifier: BSD-3-Clause
// The methods ivpSolve takes by name that are not commands: embedded pairs of
// kiv_rke with their own continuous extensions. No module of their own; the
// driver runs them as it runs the commands' engines, through the same
// CommandTable (its user functions, its step, what ivpSolve makes of it), and
// a PairTable says what their extension needs. cmake/inventory.cmake reads
// the listings (.summary, each SolveUsage) from this file under the same
// rules as commands.h. What a method is to ivpSolve lives in its row:
// nothing else tests a method's name.
//
// Tolerances: the driver integrates y = x ./ s, as for the commands; a pair's
// own test per component is then given RelTol = eps and AbsTol = eps * P for
// every scaled component. With ode45's RelTol and AbsTol (s = AbsTol / RelTol,
// P = 1) that is exactly |e_i| <= AbsTol_i + RelTol max(|x_i|, |x^_i|).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bridge.h"
#include "commands.h"
#include "pair_table.h"

namespace ivp::methods {

using driver::PairTable;
using driver::tsit5_pair;
using driver::dop853_pair;
using driver::vern9_pair;

template <const PairTable &P>
void pair_step(Call &c, Step &s, const double &hmin) {
  const std::size_t n = static_cast<std::size_t>(s.n);
  double *const atol = s.work + P.engine_work(s.n);
  double *const last = P.last_x(s.work, n);
  double *const flag = P.fsal_flag(s.work, n);
  const double abs_tol = s.eps * s.p;
  for (std::size_t i = 0; i < n; ++i) atol[i] = abs_tol;
  // F(T0, X) in the engine's slot serves only for the state the last call
  // returned (NonNegative may have moved it since).
  kiv_int fsal = *flag != 0 && std::memcmp(last, s.x, n * sizeof(double)) == 0;
  P.entry(&c.pass, callback_time_state<0>, &s.n, &hmin, &s.run.hmax, &s.eps, atol, s.x, &s.run.t0, &s.run.h, &fsal,
          s.work, &s.status);
  std::memcpy(last, s.x, n * sizeof(double));
  *flag = fsal;
}

inline std::int64_t tsit5_work(std::int64_t n) { return kiv_work_srkts5(n) + PairTable::tail(n); }
inline std::int64_t dop853_work(std::int64_t n) { return kiv_work_srkdp8(n) + PairTable::tail(n); }
inline std::int64_t vern9_work(std::int64_t n) { return kiv_work_srkvn9(n) + PairTable::tail(n); }

inline constexpr SolveUsage tsitouras_usage[] = {
    {"f", "non-stiff, RelTol 1e-3 to 1e-7"},
};

inline constexpr CommandTable tsit5{
    .name = "Tsit5", .help_topic = "ivpSolve", .engine = "kiv_rke",
    .summary = "non-stiff x' = f(t, x): Tsitouras 5(4) pair, interpolant of order 4",
    .category = "Non-stiff problems",
    .leading_matrix = false,
    .functions = commands::rk_functions,
    .work_size = tsit5_work,
    .step = pair_step<tsit5_pair>,
    .solve_layout = "@(t, x) f",
    .solve_usage = tsitouras_usage,
    .default_refine = 4,
    .solve_reltol = 1e-7,
    .f_alone = true,
    .failure_advice = "; if the problem is stiff, use ivpStiff",
    .stiff_hint = "  (that many evaluations for a smooth solution suggest a stiff problem: try ivpStiff)",
};

inline constexpr SolveUsage dormand_prince_usage[] = {
    {"f", "non-stiff, RelTol 1e-7 and below"},
};

inline constexpr CommandTable dop853{
    .name = "DOP853", .help_topic = "ivpSolve", .engine = "kiv_rke",
    .summary = "non-stiff x' = f(t, x): Dormand-Prince 8(5,3), interpolant of order 7",
    .category = "Non-stiff problems",
    .leading_matrix = false,
    .functions = commands::rk_functions,
    .work_size = dop853_work,
    .step = pair_step<dop853_pair>,
    .solve_layout = "@(t, x) f",
    .solve_usage = dormand_prince_usage,
    .default_refine = 4,
    .solve_reltol = 1e-7,
    .f_alone = true,
    .failure_advice = "; if the problem is stiff, use ivpStiff",
    .stiff_hint = "  (that many evaluations for a smooth solution suggest a stiff problem: try ivpStiff)",
};

inline constexpr SolveUsage verner_usage[] = {
    {"f", "non-stiff, RelTol 1e-9 and below"},
};

inline constexpr CommandTable vern9{
    .name = "Vern9", .help_topic = "ivpSolve", .engine = "kiv_rke",
    .summary = "non-stiff x' = f(t, x): Verner 9(8) pair, interpolant of order 8",
    .category = "Non-stiff problems",
    .leading_matrix = false,
    .functions = commands::rk_functions,
    .work_size = vern9_work,
    .step = pair_step<vern9_pair>,
    .solve_layout = "@(t, x) f",
    .solve_usage = verner_usage,
    .default_refine = 4,
    .solve_reltol = 1e-7,
    .f_alone = true,
    .failure_advice = "; if the problem is stiff, use ivpStiff",
    .stiff_hint = "  (that many evaluations for a smooth solution suggest a stiff problem: try ivpStiff)",
};

// A method: its row and its pair.
struct Method {
  const CommandTable *row;
  const PairTable *pair;
};

inline constexpr Method all[] = {
    {&tsit5, &tsit5_pair},
    {&dop853, &dop853_pair},
    {&vern9, &vern9_pair},
};

// The pair of a row, or null for a command.
inline const PairTable *pair_of(const CommandTable *row) {
  for (const Method &method : all)
    if (method.row == row) return method.pair;
  return nullptr;
}

}  // namespace ivp::methods
