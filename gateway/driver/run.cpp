// SPDX-License-Identifier: BSD-3-Clause
// The run of a request: the command's engine under the commands' loop
// (kiv_loop.hpp), one engine step a pass, Hmax capping every step, the floor
// following t when Hmin is left to its default; after each step, in this
// order, the projection onto x >= 0, the step's dense output, the events,
// the outputs, the mesh, the output function, progress and the bound on the
// steps. And the check of a given Jacobian (CheckJacobian).
#include "run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "auto_run.h"
#include "events.h"
#include "mass.h"
#include "methods.h"
#include "observers.h"
#include "pair_stepper.h"
#include "stepper.h"
#include "structure.h"

namespace ivp::driver {

namespace {

// The user's events function through the host, each result checked.
struct HostEvents final : EventFunction {
  Function fn{};
  std::size_t n = 0, count = 0;

  void values(double t, const double *x, double *value, double *terminal, double *direction) override {
    host::Output results[3];
    double *into[3] = {value, terminal, direction};
    for (int k = 0; k < 3; ++k) results[k] = {host::Output::vector, count, 1, into[k]};
    host::call(fn, {&t, 1, x, n, 1, nullptr}, 3, results);
    check(t, results);
  }
  void check(double t, const host::Output *results) const {
    const char *names[3] = {"value", "isterminal", "direction"};
    for (int k = 0; k < 3; ++k)
      if (results[k].fit != host::Output::ok)
        refuse("ivp:solve:result", msg::solve::events_result, fn.label, count, t, names[k], results[k].elements);
  }
  // The values at t0 from the call ivpSolve made to check the function
  // ({value, isterminal, direction}): as many events as values.
  std::size_t start(const mxArray *at_t0, Events &events, Blocks &blocks, double t0) {
    if (!mxIsCell(at_t0) || mxGetNumberOfElements(at_t0) != 3)
      msg::raise_with("ivp:driver:request", msg::solve::request_kind, "events_t0", "{value, isterminal, direction}");
    count = mxGetNumberOfElements(mxGetCell(at_t0, 0));
    events.take(blocks, this, count, n);
    host::Output results[3];
    double *into[3] = {events.values_a, events.terminal, events.directions};
    for (int k = 0; k < 3; ++k) {
      results[k] = {host::Output::vector, count, 1, into[k]};
      host::judge(mxGetCell(at_t0, k), results[k]);
    }
    check(t0, results);
    return count;
  }
};

// The user's output function through the host: true (a nonzero first value)
// stops the run.
struct HostOutput final : OutputCall {
  Function fn{};

  bool call(const double *t, std::size_t count, const double *x, std::size_t rows) override {
    double first = 0;
    host::Output result{host::Output::scalar, 1, 1, &first};
    host::call(fn, {t, count, x, rows, count, ""}, 1, &result);
    if (result.fit != host::Output::ok || std::isnan(first))
      refuse("ivp:solve:result", msg::solve::output_result, fn.label, count > 0 ? t[count - 1] : 0.0,
             result.fit != host::Output::ok ? result.described : "NaN");
    return first != 0;
  }
};

enum class Stop { none, event, output, max_steps };

// After each step: the observers in their order.
struct Hook {
  DenseOutput &stepper;
  Events &events;
  OutputTimes &outputs;
  Mesh *mesh;  // null: not kept
  OutputFunction &output;
  Progress &progress;
  StepBound &bound;
  const NonNegative &nonnegative;
  Stop stop = Stop::none;

  bool operator()(const kiv::Run &run) {
    if (run.t0 == stepper.ta) return true;
    bound.step(stepper.ta, run.t0);
    double *const y = const_cast<double *>(run.x);  // the engine's state
    nonnegative.project(y);
    stepper.stepped(run.t0, y);
    bool terminal = false;
    const double until = events.step(stepper, terminal);
    if (terminal) stop = Stop::event;
    outputs.step(stepper, until);
    if (mesh) stepper.mesh(until, *mesh);
    if (output.step(outputs) && stop == Stop::none) stop = Stop::output;
    progress.step(stepper.tb, bound);
    if (stop == Stop::none && bound.reached()) stop = Stop::max_steps;
    stepper.next(until);
    events.next();
    return stop == Stop::none;
  }
};

// 1-based indices of the request, 0-based; all n where there are none.
std::size_t *indices(Blocks &blocks, const mxArray *array, std::size_t &count, std::size_t all) {
  count = mxGetNumberOfElements(array);
  std::size_t *out = blocks.take<std::size_t>(count > 0 ? count : all);
  double *values = reals(blocks, array, count);
  for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<std::size_t>(values[k]) - 1;
  if (count == 0)
    for (count = 0; count < all; ++count) out[count] = count;
  return out;
}

const char *status_text(kiv::End end, Stop stop) {
  switch (end) {
    case kiv::End::reached: return stop == Stop::event ? "event" : "reached";
    case kiv::End::failed: return "failed";
    case kiv::End::t0_unchanged: return "t0_unchanged";
    case kiv::End::t0_unchanged_at_hmax: return "t0_unchanged_at_hmax";
    case kiv::End::x_unchanged: return "x_unchanged";
    case kiv::End::stopped: break;
  }
  switch (stop) {
    case Stop::event: return "event";
    case Stop::output: return "output";
    case Stop::max_steps: return "max_steps";
    case Stop::none: break;
  }
  return "reached";
}

mxArray *scalar(double v) { return mxCreateDoubleScalar(v); }

// A width-by-count matrix of the records (a row for width 1).
mxArray *matrix(const Rows &rows) {
  mxArray *m = mxCreateDoubleMatrix(rows.width, rows.count, mxREAL);
  if (rows.count) std::memcpy(mxGetPr(m), rows.data, rows.width * rows.count * sizeof(double));
  return m;
}

mxArray *counts(const Solve &solve) {
  const std::size_t k = solve.table->functions.size();
  // M(t)'s calls last, after the command's functions.
  const bool mass = solve.mass && solve.mass->of_time;
  mxArray *m = mxCreateDoubleMatrix(1, k + mass, mxREAL);
  for (std::size_t i = 0; i < k; ++i) mxGetPr(m)[i] = static_cast<double>(solve.functions[i].count);
  if (mass) mxGetPr(m)[k] = static_cast<double>(solve.mass->fn.count);
  return m;
}

constexpr const char *result_fields[] = {
    "status", "message", "identifier", "t", "x", "te", "xe", "ie", "mesh_t", "mesh_x", "mesh_f", "mesh_ok", "evaluations",
    "fd_evaluations", "event_evaluations", "steps", "t_reached", "h_reached", "warning", "mesh_steps",
    "factorisations", "auto_start", "switches", "method", "mesh_methods"};

// The start: f there (its size checked against x0's, its values finite),
// the memos there, the stepper at t0: a pair's own (pair not null) or the
// command's engine.
void start(const Request &request, Solve &solve, Problem &problem, EngineStepper &engine, PairStepper &own,
           const PairTable *pair, Blocks &blocks) {
  const std::size_t n = solve.n;
  double *const x0 = reals(blocks, request.x0, n);
  double *const y = blocks.take<double>(n);
  double *const f = blocks.take<double>(n);
  for (std::size_t i = 0; i < n; ++i) y[i] = x0[i] / solve.s[i];
  rhs(solve, request.t0, y, f);
  move_to(solve, request.t0, y);
  Step &step = *solve.engine;
  DenseOutput &stepper = pair ? static_cast<DenseOutput &>(own) : engine;
  if (pair) {
    own.take(blocks, problem, *pair, &solve.call.pass, callback_time_state<0>, step.work, n, request.keep_mesh);
    own.start(request.t0, x0, f);
    *pair->fsal_flag(step.work, n) = 0;
    if (std::isnan(request.h)) {
      // No first step given: the pair's guess from f at the start.
      double *const y1 = blocks.take<double>(n), *const f1 = blocks.take<double>(n);
      step.run.h = pair_first_step(problem, *pair, n, request.t0, y, f, request.tf >= request.t0 ? 1 : -1,
                                   step.run.hmax, y1, f1);
    }
  } else {
    // The cubic of a step of ivpRK is 4th order: trusted under the commands'
    // own measure on the whole state; under ode45's test per component, which
    // a small component's cubic need not meet, checked by a quartic (one
    // evaluation of f) before the engine.
    engine.take(blocks, problem, n, solve.table->interpolant_trusted && solve.scale_floor == nullptr,
                solve.table->interpolant_trusted);
    engine.start(request.t0, x0, y, f);
  }
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(stepper.fa[i]))
      refuse("ivp:solve:result", msg::solve::start_not_finite, request.t0, i + 1, stepper.fa[i],
             solve.functions[0].label, solve.rhs == Rhs::linear ? " and " : "",
             solve.rhs == Rhs::linear ? solve.functions[1].label : "");
  step.x = y;
  step.run.t0 = request.t0;
  step.run.x = y;
  step.run.before = blocks.take<double>(n);
  step.run.n = n;
}

}  // namespace

mxArray *new_result() {
  return mxCreateStructMatrix(1, 1, std::size(result_fields), const_cast<const char **>(result_fields));
}

void run(const Request &request, mxArray *&result, Blocks &blocks) {
  Solve &solve = make_solve(request, blocks);
  const std::size_t n = solve.n;
  result = new_result();
  Problem problem(solve);
  EngineStepper engine;
  PairStepper own;
  const PairTable *pair = methods::pair_of(solve.table);
  start(request, solve, problem, engine, own, pair, blocks);
  // The automatic call: both methods behind one stepper.
  AutoRun *automatic = is_auto(request) ? &auto_start(request, solve, problem, engine, own, blocks) : nullptr;
  DenseOutput &stepper =
      automatic ? auto_stepper(*automatic) : pair ? static_cast<DenseOutput &>(own) : engine;

  HostEvents g;
  g.n = n;
  take_function(g.fn, request.events, request.events_label);
  Events events;
  if (g.fn.given != Given::nothing)
    g.start(request.events_t0, events, blocks, request.t0);
  else
    events.take(blocks, nullptr, 0, n);
  OutputTimes outputs;
  const std::size_t tout_count = mxGetNumberOfElements(request.tout);
  outputs.take(blocks, n, reals(blocks, request.tout, tout_count), tout_count,
               std::max(1, static_cast<int>(request.refine)), request.keep_mesh);
  outputs.emit(request.t0, stepper.xa);
  Mesh mesh;
  if (request.keep_mesh) {
    mesh.take(blocks, n);
    mesh.start(request.t0, stepper.xa, stepper.fa);
  }
  HostOutput h;
  take_function(h.fn, request.output, request.output_label);
  OutputFunction output;
  std::size_t selected_count = 0;
  const std::size_t *selected = indices(blocks, request.output_sel, selected_count, n);
  output.take(blocks, h.fn.given == Given::nothing ? nullptr : &h, selected, selected_count);
  NonNegative nonnegative;
  nonnegative.components = indices(blocks, request.nonnegative, nonnegative.count, 0);
  own.nonnegative = &nonnegative;
  engine.nonnegative = nonnegative.components;
  engine.nonnegative_count = nonnegative.count;
  StepBound bound;
  bound.most = request.max_steps >= 1 && request.max_steps < 0x1p62 ? static_cast<std::int64_t>(request.max_steps)
                                                                      : std::numeric_limits<std::int64_t>::max();
  Progress progress{request.progress, false, request.t0, request.tf, 0, std::chrono::steady_clock::now(), host::show};

  Hook hook{stepper, events, outputs, request.keep_mesh ? &mesh : nullptr, output, progress, bound, nonnegative};
  Step &step = *solve.engine;
  // A scale set anew before each step: the engine's state, the stepper's
  // start and the loop's copy of the state follow it.
  // NonNegative, as ode45: a step that takes a component below 0 by more
  // than the step's tolerance is taken again from its start at half the
  // length (down to the floor); one below 0 by less is set to 0 after it.
  // (A pair keeps its own: its first-same-as-last derivative belongs to the
  // step it took, and its extension holds the bound inside the step.)
  double *const start_y = nonnegative.count && !pair ? blocks.take<double>(n) : nullptr;
  auto take_step = [&](const double &floor) {
    auto one = [&] { return automatic ? auto_step(*automatic, floor) : engine_step(solve, step, floor); };
    if (rescale(solve, stepper.xa, step.x)) {
      std::memcpy(engine.ya, step.x, n * sizeof(double));
      if (step.run.before) std::memcpy(step.run.before, step.x, n * sizeof(double));
    }
    if (!start_y || (automatic && !auto_engine_in_use(*automatic))) return one();
    const double t_start = step.run.t0;
    std::memcpy(start_y, step.x, n * sizeof(double));
    for (;;) {
      const kiv_int status = one();
      const double taken = step.run.t0 - t_start;
      if (status != KIV_STATUS_OK || taken == 0 || !nonnegative.violated(step.x, n, step.eps, step.p) ||
          !(std::fabs(taken) / 2 >= std::fabs(floor)))
        return status;
      std::memcpy(step.x, start_y, n * sizeof(double));
      step.run.t0 = t_start;
      step.run.h = taken / 2;
    }
  };
  // The automatic call with no Refine given: each method's own.
  auto step_then_refine = [&](const double &floor) {
    const kiv_int status = take_step(floor);
    if (automatic && request.refine == 0) outputs.refine = auto_refine(*automatic);
    return status;
  };
  const kiv::End end = kiv::integrate(step.run, request.tf, step_then_refine, hook);
  progress.finish();

  // A run that fails ends its outputs with the last point it reached.
  const bool failed = (end != kiv::End::reached && end != kiv::End::stopped) || hook.stop == Stop::max_steps;
  if (failed && *outputs.t.last() != stepper.ta) outputs.emit(stepper.ta, stepper.xa);

  mxSetField(result, 0, "status", mxCreateString(status_text(end, hook.stop)));
  mxSetField(result, 0, "t", matrix(outputs.t));
  mxSetField(result, 0, "x", matrix(outputs.x));
  mxSetField(result, 0, "te", matrix(events.te));
  mxSetField(result, 0, "xe", matrix(events.xe));
  mxSetField(result, 0, "ie", matrix(events.ie));
  if (request.keep_mesh) {
    mxSetField(result, 0, "mesh_t", matrix(mesh.t));
    mxSetField(result, 0, "mesh_x", matrix(mesh.x));
    mxSetField(result, 0, "mesh_f", matrix(mesh.f));
    mxSetField(result, 0, "mesh_ok", matrix(mesh.ok));
    if (pair) mxSetField(result, 0, "mesh_steps", matrix(own.records));
  }
  mxSetField(result, 0, "evaluations", counts(solve));
  mxSetField(result, 0, "fd_evaluations", scalar(static_cast<double>(solve.fd_count)));
  mxSetField(result, 0, "event_evaluations", scalar(static_cast<double>(events.evaluations)));
  mxSetField(result, 0, "steps", scalar(static_cast<double>(bound.steps)));
  mxSetField(result, 0, "t_reached", scalar(stepper.ta));
  mxSetField(result, 0, "h_reached", scalar(bound.h_reached));
  mxSetField(result, 0, "factorisations", structure_counts(solve));
  if (automatic) auto_results(*automatic, result);
}

void check(const Request &request, mxArray *&result, Blocks &blocks) {
  Solve &solve = make_solve(request, blocks);
  const std::size_t n = solve.n;
  result = new_result();
  double *const y = reals(blocks, request.x0, n);
  for (std::size_t i = 0; i < n; ++i) y[i] /= solve.s[i];
  std::memcpy(solve.y_now, y, n * sizeof(double));
  solve.t_now = request.t0;
  msg::Text warning;
  const std::int64_t used = check_jacobian(solve, request.t0, y, std::fmin(request.p, 1.0), warning);
  mxSetField(result, 0, "warning", mxCreateString(warning.s));
  mxSetField(result, 0, "fd_evaluations", scalar(static_cast<double>(used)));
  mxSetField(result, 0, "status", mxCreateString("reached"));
}

}  // namespace ivp::driver
