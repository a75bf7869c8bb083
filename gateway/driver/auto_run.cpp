// SPDX-License-Identifier: BSD-3-Clause
#include "auto_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>

#include "bridge.h"
#include "commands.h"
#include "dense.h"
#include "methods.h"
#include "structure.h"

namespace ivp::driver {

namespace {

using Way = switching::Method;

// The pair of the non-stiff side, by the tolerance: Verner's 9(8) below
// `tightest_rtol`, Dormand and Prince's 8(5,3) from `tight_rtol` down,
// Tsitouras's 5(4) above it (bench/auto's pair_crossover.m, the same RelTol
// on the pairs' six problems: DOP853 took fewer calls of F than Tsit5 for an
// error no larger on 5 of 6 at 1e-7 and 1e-8, on 2 at 1e-6, on 1 or none at
// 1e-5 to 1e-3; Vern9 than DOP853 on none down to 1e-7, on 2 to 4 of 6 from
// 1e-8 to 1e-12; at equal accuracy, bench/pairs, Vern9 takes the fewest
// calls from errors of 1e-8 down on 5 of the 6). RelTol 1e-6 itself goes to
// DOP853: at the error Tsit5 reaches there, DOP853 is the faster on 5 of
// the 6 (versus_auto.m, at equal accuracy: the rigid body 3.9 ms against
// the automatic call's 5.6 with Tsit5, Van der Pol mu = 1 8.0 against 10.4).
constexpr double tight_rtol = 1e-6;
constexpr double tightest_rtol = 1e-9;

// Power iterations of the look at rho(J) at the start (each one call of F)
// and of h rho(J) after a stiff step (on the Jacobian the step used).
constexpr int look_iterations = 6;
constexpr int stiff_iterations = 6;

// The calls of F a Rosenbrock step costs besides its Jacobian: RODASP's six
// stages and df/dt by one difference.
constexpr double stiff_stage_calls = 7;

struct PairChoice {
  const CommandTable *row;
  const PairTable *pair;
  void (*stiffness)(const kiv_int *, const double *, const double *, const double *, double *, double *);
  double calls;  // of F a step (first same as last)
};

PairChoice pair_for(double rtol) {
  if (rtol < tightest_rtol) return {&methods::vern9, &methods::vern9_pair, kiv_stiffness_srkvn9, 16};
  if (rtol <= tight_rtol) return {&methods::dop853, &methods::dop853_pair, kiv_stiffness_srkdp8, 12};
  return {&methods::tsit5, &methods::tsit5_pair, kiv_stiffness_srkts5, 6};
}

// y = J v for the Jacobian the stiff engine was last given (its memo), in
// the solve's storage: dense, banded or the pattern's values.
void jacobian_times(const Solve &solve, const double *jac, const double *v, double *y) {
  const std::size_t n = solve.n;
  for (std::size_t i = 0; i < n; ++i) y[i] = 0;
  const Structure *st = solve.structure;
  if (st == nullptr) {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) y[i] += jac[i + j * n] * v[j];
  } else if (st->solver == Solver::banded) {
    const auto ml = static_cast<std::size_t>(st->ml), mu = static_cast<std::size_t>(st->mu);
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t first = j > mu ? j - mu : 0, last = std::min(n - 1, j + ml);
      for (std::size_t i = first; i <= last; ++i) y[i] += jac[mu + i - j + j * (ml + mu + 1)] * v[j];
    }
  } else {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = solve.starts[j]; k < solve.starts[j + 1]; ++k) y[solve.rows[k]] += jac[k] * v[j];
  }
}

struct PairSide final : Side {
  Solve *solve;
  Step *run;
  PairStepper *own;
  PairChoice choice;
  double *work;  // the pair's, while the stiff engine keeps its own

  void begin(double t, const double *x, const double *f, double h) override {
    const std::size_t n = solve->n;
    run->work = work;
    double *const fs = choice.pair->fsal_values(work, n);
    for (std::size_t i = 0; i < n; ++i) fs[i] = f[i] / solve->s[i];
    own->start(t, x, fs);
    // F at the point is known: the pair's first stage, as its own FSAL.
    std::memcpy(choice.pair->last_x(work, n), run->x, n * sizeof(double));
    *choice.pair->fsal_flag(work, n) = 1;
    if (h > 0) run->run.h = std::copysign(h, solve->span);
  }
  kiv_int step_once(const double &floor) {
    host::stop_if_interrupted();
    const double hmax = solve->engine->run.hmax;
    if (std::fabs(run->run.h) > hmax) run->run.h = std::copysign(hmax, run->run.h);
    choice.row->step(solve->call, *run, floor);
    if (solve->default_floor) run->run.hmin = dense::default_floor(run->run.t0, solve->span);
    return run->status;
  }
  kiv_int step(const double &floor) override { return step_once(floor); }
  double h_lambda(double) override {
    const kiv_int n = static_cast<kiv_int>(solve->n);
    const double rtol = run->eps;
    const double *atol = work + choice.pair->engine_work(n);
    double hl = 0;
    choice.stiffness(&n, &rtol, atol, work, &hl, nullptr);
    return hl;
  }
};

struct StiffSide final : Side {
  Solve *solve;
  Step *run;
  EngineStepper *engine;
  double *work;     // the Rosenbrock engine's
  double *scratch;  // 5 n: the power iteration's, and a zero state and slope

  void begin(double t, const double *x, const double *f, double h) override {
    const std::size_t n = solve->n;
    run->work = work;
    // The memo of F at the new current point is the f the run knows there.
    double *const fs = solve->memo[0].pending;
    for (std::size_t i = 0; i < n; ++i) fs[i] = f[i] / solve->s[i];
    move_to(*solve, t, run->x);
    engine->start(t, x, run->x, solve->memo[0].value);
    if (h > 0) run->run.h = std::copysign(h, solve->span);
  }
  kiv_int step(const double &floor) override { return engine_step(*solve, *run, floor); }
  // h rho(J), J the Jacobian of the step (the memo at its start): power
  // iteration on the matrix, no call of F.
  double h_lambda(double h) override {
    const std::size_t n = solve->n;
    const int jac = solve->table->jacobian_index;
    const double *values = solve->memo[jac].value;
    double *const zero = scratch + 3 * n;
    auto product = [&](const double *v, double *out) { jacobian_times(*solve, values, v, out); };
    return h * switching::spectral_radius(product, n, zero, zero + n, stiff_iterations, scratch);
  }
};

}  // namespace

struct AutoRun {
  PairSide pair;
  StiffSide stiff;
  switching::Policy policy;
  SwitchingStepper stepper;
  switching::StartChoice choice;
  double rho_span;
};

bool is_auto(const Request &request) {
  char name[16] = "";
  mxGetString(request.command, name, sizeof name);
  return std::strcmp(name, "auto") == 0;
}

namespace {

// The rate of decay of J's dominant mode at (t, y): rho(J) by the power
// iteration, no more than -v'Jv of its last unit vector v (one call of F
// more). A mode that grows or oscillates is none: the steps must follow it
// with either method. Where that rate reaches `stiff_rate` (the start would
// be stiff), also the fastest growth (growth_rate, `look_iterations` calls
// more): a mode growing at half the rate or more (Arenstorf's orbit near the
// moon: eigenvalues +-315, where -v'Jv alone read 294) makes it 0, the
// rate not counted in `growing`.
double decay(Solve &solve, double t, const double *y, const double *f0, double stiff_rate,
             const switching::Thresholds &th, double *scratch, double &growing) {
  const std::size_t n = solve.n;
  double *const v = scratch + 3 * n, *const xp = scratch + 4 * n, *const fp = scratch + 5 * n;
  auto f = [&](const double *x, double *fx) { slope(solve, t, x, fx); };
  const double rho = switching::spectral_radius(f, n, y, f0, look_iterations, scratch, v);
  if (!(rho > 0) || !std::isfinite(rho)) return 0;
  double size = 0;
  for (std::size_t i = 0; i < n; ++i) size += y[i] * y[i];
  const double d = std::sqrt(std::numeric_limits<double>::epsilon()) * std::fmax(1.0, std::sqrt(size));
  for (std::size_t i = 0; i < n; ++i) xp[i] = y[i] + d * v[i];
  slope(solve, t, xp, fp);
  double quotient = 0;
  for (std::size_t i = 0; i < n; ++i) quotient += v[i] * (fp[i] - f0[i]) / d;
  const double rate = std::fmin(rho, std::fmax(0.0, -quotient));
  if (rate < stiff_rate) return rate;
  const double growth = switching::growth_rate(f, n, y, f0, rho, look_iterations, scratch);
  if (growth < th.growth_fraction * rho) return rate;
  growing = std::fmax(growing, rate);
  return 0;
}

// The decay rate times the span, at (t0, y0) and, unless that already makes
// the start stiff (`stiff_rate`), at the point a first step h0 of Euler's
// reaches (a problem at rest at t0, as Robertson's kinetics, shows its
// stiffness there): the larger.
double look(Solve &solve, double t0, const double *y0, const double *f0, double h0, double stiff_rate,
            const switching::Thresholds &th, Blocks &blocks, double &growing_span) {
  const std::size_t n = solve.n;
  double *const scratch = blocks.take<double>(6 * n);
  double *const y1 = blocks.take<double>(n), *const f1 = blocks.take<double>(n);
  const double span = std::fabs(solve.span);
  double growing = -1;
  const double at_start = decay(solve, t0, y0, f0, stiff_rate, th, scratch, growing);
  if (at_start >= stiff_rate) return at_start * span;
  for (std::size_t i = 0; i < n; ++i) y1[i] = y0[i] + h0 * f0[i];
  slope(solve, t0 + h0, y1, f1);
  const double ahead = decay(solve, t0 + h0, y1, f1, stiff_rate, th, scratch, growing);
  if (growing >= 0) growing_span = growing * span;
  return std::fmax(at_start, ahead) * span;
}

// The calls of F of a Rosenbrock step with its Jacobian: the user's (one
// call), or differences over the column groups.
double stiff_calls(const Solve &solve) {
  const int jac = solve.table->jacobian_index;
  const bool given = solve.functions[jac].given != Given::nothing;
  return stiff_stage_calls + (given ? 1 : static_cast<double>(solve.groups) + 1);
}

}  // namespace

namespace {

// The two sides over the solve, behind the switching stepper.
void wire(AutoRun &a, Solve &solve, const PairChoice &pc, double *pair_work, EngineStepper &engine,
          PairStepper &own, Blocks &blocks, bool keep_mesh) {
  Step &step = *solve.engine;
  a.pair.out = &own;
  a.pair.name = pc.row->name;
  a.pair.solve = &solve;
  a.pair.run = &step;
  a.pair.own = &own;
  a.pair.choice = pc;
  a.pair.work = pair_work;
  a.stiff.out = &engine;
  a.stiff.name = "ivpStiff";
  a.stiff.solve = &solve;
  a.stiff.run = &step;
  a.stiff.engine = &engine;
  a.stiff.work = step.work;
  a.stiff.scratch = blocks.take<double>(5 * solve.n);
  SwitchingStepper &s = a.stepper;
  s.sides[SwitchingStepper::index(Way::nonstiff)] = &a.pair;
  s.sides[SwitchingStepper::index(Way::stiff)] = &a.stiff;
  s.policy = &a.policy;
  if (keep_mesh) s.tags = rows_of(blocks, 1);
}

// The first method, from the look at (t0, y0) and what the user gave, and
// the policy that starts with it.
void choose(AutoRun &a, const Request &request, Solve &solve, const PairChoice &pc, const double *pair_work,
            const double *y0, const double *f0, double h0, Blocks &blocks) {
  const std::size_t n = solve.n;
  const kiv_int nn = static_cast<kiv_int>(n);
  double boundary = 0;
  pc.stiffness(&nn, &request.eps, nullptr, pair_work, nullptr, &boundary);
  const switching::Costs costs{boundary, pc.calls, stiff_calls(solve)};
  const switching::Thresholds th;
  const int jac = solve.table->jacobian_index;
  switching::Start start{static_cast<std::int64_t>(n), solve.functions[jac].given != Given::nothing,
                         solve.structure != nullptr, request.eps, -1};
  const double stiff_rate = switching::stiff_rho_span(start, costs, th) / std::fabs(solve.span);
  a.rho_span = look(solve, request.t0, y0, f0, h0, stiff_rate, th, blocks, start.growing_span);
  start.rho_span = a.rho_span;
  a.choice = switching::choose_start(start, costs, th);
  a.policy = switching::Policy(a.choice.method, costs);
}

// M x' = f: the Rosenbrock method alone, from the start to the end (no
// explicit pair takes a mass matrix); no look at the problem, no switch.
void rosenbrock_alone(AutoRun &a) {
  a.rho_span = -1;
  a.choice = {Way::stiff, false, {}};
  std::snprintf(a.choice.reason, sizeof a.choice.reason,
                "a mass matrix: M x' = f is the Rosenbrock method's alone (no explicit pair takes it), no switching");
  a.policy = switching::Policy(Way::stiff, {});
}

}  // namespace

AutoRun &auto_start(const Request &request, Solve &solve, Problem &problem, EngineStepper &engine,
                    PairStepper &own, Blocks &blocks) {
  const std::size_t n = solve.n;
  Step &step = *solve.engine;
  const PairChoice pc = pair_for(request.eps);
  const std::int64_t work_size = pc.row->work_size(static_cast<std::int64_t>(n));
  double *const pair_work = blocks.take<double>(static_cast<std::size_t>(work_size));
  own.take(blocks, problem, *pc.pair, &solve.call.pass, callback_time_state<0>, pair_work, n, request.keep_mesh);

  // The start as run.cpp's start() left it: y0 in the loop's state, f0 in
  // the memo of the current point; the pair's first step from there.
  const double t0 = request.t0;
  double *const y0 = step.x;
  const double *const f0 = solve.memo[0].value;
  double *const y1 = blocks.take<double>(n), *const f1 = blocks.take<double>(n);
  const double direction = request.tf >= t0 ? 1 : -1;
  const double h0 = pair_first_step(problem, *pc.pair, n, t0, y0, f0, direction, step.run.hmax, y1, f1);
  if (std::isnan(request.h)) step.run.h = h0;

  AutoRun &a = *new (blocks.take<AutoRun>(1)) AutoRun{
      PairSide{}, StiffSide{}, switching::Policy(Way::nonstiff, {}), SwitchingStepper{}, {}, 0};
  if (solve.mass)
    rosenbrock_alone(a);
  else
    choose(a, request, solve, pc, pair_work, y0, f0, direction * h0, blocks);
  wire(a, solve, pc, pair_work, engine, own, blocks, request.keep_mesh);
  a.stepper.alone = solve.mass != nullptr;
  a.stepper.start(a.choice.method, t0, engine.xa, engine.fa);
  return a;
}

DenseOutput &auto_stepper(AutoRun &a) { return a.stepper; }

bool auto_engine_in_use(const AutoRun &a) { return a.stepper.active == Way::stiff; }

int auto_refine(const AutoRun &a) {
  return auto_engine_in_use(a) ? a.stiff.solve->table->default_refine : a.pair.choice.row->default_refine;
}

kiv_int auto_step(AutoRun &a, const double &floor) {
  SwitchingStepper &s = a.stepper;
  Step &step = *a.stiff.run;
  const kiv_int status = s.step(floor);
  if (status == KIV_STATUS_OK) return status;
  char why[200];
  std::snprintf(why, sizeof why, "%s failed at t = %.6g: no step down to %.3g passed its error test",
                s.sides[SwitchingStepper::index(s.active)]->name, s.ta, std::fabs(floor));
  const double *sc = a.stiff.solve->s;
  const double t = s.ta;
  if (!s.rescue(why)) return status;
  // The other method from the point the failed one started from.
  for (std::size_t i = 0; i < s.n; ++i) step.x[i] = s.xa[i] / sc[i];
  step.run.t0 = t;
  return s.step(floor);
}

namespace {

const char *side_name(const AutoRun &a, Way m) { return m == Way::stiff ? a.stiff.name : a.pair.name; }

mxArray *switches_of(const AutoRun &a) {
  const char *fields[] = {"t", "from", "to", "reason"};
  const SwitchingStepper &s = a.stepper;
  const std::size_t kept = std::min(s.switches, SwitchingStepper::kept);
  mxArray *list = mxCreateStructMatrix(1, kept, 4, fields);
  for (std::size_t k = 0; k < kept; ++k) {
    const Switch &w = s.log[k];
    mxSetField(list, k, "t", mxCreateDoubleScalar(w.t));
    mxSetField(list, k, "from", mxCreateString(side_name(a, w.from)));
    mxSetField(list, k, "to", mxCreateString(side_name(a, w.to)));
    mxSetField(list, k, "reason", mxCreateString(w.reason));
  }
  return list;
}

mxArray *start_of(const AutoRun &a) {
  const char *fields[] = {"method", "reason", "rho_span", "pair", "switches", "steps", "span"};
  const SwitchingStepper &s = a.stepper;
  mxArray *start = mxCreateStructMatrix(1, 1, std::size(fields), fields);
  mxSetField(start, 0, "method", mxCreateString(side_name(a, a.choice.method)));
  mxSetField(start, 0, "reason", mxCreateString(a.choice.reason));
  mxSetField(start, 0, "rho_span", mxCreateDoubleScalar(a.rho_span));
  mxSetField(start, 0, "pair", mxCreateString(a.pair.name));
  mxSetField(start, 0, "switches", mxCreateDoubleScalar(static_cast<double>(s.switches)));
  mxArray *steps = mxCreateDoubleMatrix(1, 2, mxREAL), *span = mxCreateDoubleMatrix(1, 2, mxREAL);
  for (int k = 0; k < 2; ++k) {
    mxGetPr(steps)[k] = static_cast<double>(s.steps[k]);
    mxGetPr(span)[k] = s.span_in[k];
  }
  mxSetField(start, 0, "steps", steps);
  mxSetField(start, 0, "span", span);
  return start;
}

mxArray *row_of(const Rows &rows) {
  mxArray *m = mxCreateDoubleMatrix(rows.width, rows.count, mxREAL);
  if (rows.count) std::memcpy(mxGetPr(m), rows.data, rows.width * rows.count * sizeof(double));
  return m;
}

}  // namespace

void auto_results(AutoRun &a, mxArray *result) {
  mxSetField(result, 0, "auto_start", start_of(a));
  mxSetField(result, 0, "switches", switches_of(a));
  mxSetField(result, 0, "method", mxCreateString(side_name(a, a.stepper.active)));
  if (a.stepper.tags.blocks) {
    mxSetField(result, 0, "mesh_methods", row_of(a.stepper.tags));
    mxSetField(result, 0, "mesh_steps", row_of(a.pair.own->records));
  }
}

}  // namespace ivp::driver
