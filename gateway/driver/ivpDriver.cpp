// SPDX-License-Identifier: BSD-3-Clause
// ivpSolve's driver, a module private to ivpSolve (not for calling directly).
//
//   result = ivpDriver('run', request)     integrates the whole span in one call
//   result = ivpDriver('check', request)   CheckJacobian at t0
//   [x, f] = ivpDriver('evaluate', t, X, F, ok, request, times)   a run's solution
//   table = ivpDriver('commands')          the commands as ivpSolve takes them
//   table = ivpDriver('methods')           the methods that are not commands (methods.h)
//   [x, f] = ivpDriver('extension', method, t, W, scale, times)   a pair's solution
//   names = ivpDriver('fields')            the request's fields (request.h)
//   result = ivpDriver('consistent', request)   consistent x0 for a singular M (mass.h)
//
// The run (run.cpp) is the command's own: its table (gateway/commands), its
// engine as a stepper with dense output (stepper.h), the commands' loop
// (kiv_loop.hpp); after each step the events (events.h) and the observers
// (observers.h). Every user function is called through host.h.
//
// result: status ('reached', 'event', 'output', 'failed', 't0_unchanged',
// 't0_unchanged_at_hmax', 'x_unchanged', 'max_steps', 'refused'), message and
// identifier (refused: a user function's result, which ivpSolve raises),
// t and x (the outputs, N by m), te, xe, ie, mesh_t, mesh_x, mesh_f and
// mesh_ok (with keep_mesh: the points of the solution, their f, and whether
// the cubic serves after each), evaluations (of each user function),
// fd_evaluations, event_evaluations, steps, t_reached, h_reached (the last
// accepted step), warning (check); for the automatic call (command 'auto',
// auto_run.h) auto_start (the first method, why, the steps and span of
// each), switches (t, from, to, reason), method (the one in use at the end)
// and, with keep_mesh, mesh_methods (0: the pair, 1: the stiff method, a
// value for each piece) beside the pair's mesh_steps.
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string_view>

#include "commands.h"
#include "methods.h"
#include "pair_stepper.h"
#include "dense.h"
#include "request.h"
#include "run.h"
#include "solve.h"
#include "stepper.h"
#include "structure.h"
#include "mass.h"

namespace ivp::driver {

namespace {

// The commands' tables as ivpSolve reads them: per command its name,
// user-function labels, their arguments (tx: (t, x), x: (x), t: (t)), which
// may be left out, whether B comes first, and the layout its messages show;
// and how the help texts list it, which the help tests compare.
// A method (methods.h) has the same fields, with its own extension (method
// true).
mxArray *command_list(std::size_t count, const CommandTable *(*row)(std::size_t)) {
  const char *names[] = {"name",    "labels",   "forms",  "optional",  "leading_matrix",
                         "layout",  "summary",  "category", "usage",   "interpolant_trusted",
                         "default_refine", "f_alone", "jacobian", "failure_advice", "stiff_hint",
                         "method", "step_reals",
                         "structured", "solve_reltol"};
  mxArray *list = mxCreateStructMatrix(1, count, std::size(names), names);
  for (std::size_t c = 0; c < count; ++c) {
    const CommandTable &table = *row(c);
    const methods::Method *method = nullptr;
    for (const methods::Method &m : methods::all)
      if (m.row == &table) method = &m;
    mxSetField(list, c, "method", mxCreateLogicalScalar(method != nullptr));
    // The reals a solution keeps of each step of a method, for N = 1 and 2.
    mxArray *reals = mxCreateDoubleMatrix(1, 2, mxREAL);
    for (int k = 0; k < 2 && method; ++k) mxGetPr(reals)[k] = static_cast<double>(method->pair->engine_work(k + 1));
    mxSetField(list, c, "step_reals", reals);
    const std::size_t m = table.functions.size();
    mxArray *labels = mxCreateCellMatrix(1, m);
    mxArray *forms = mxCreateCellMatrix(1, m);
    mxArray *optional = mxCreateLogicalMatrix(1, m);
    for (std::size_t k = 0; k < m; ++k) {
      const UserFunctionSpec &spec = table.functions[k];
      std::string_view quoted = spec.label;  // 'F'
      char label[8] = "";
      quoted.substr(1, quoted.size() - 2).copy(label, sizeof label - 1);
      mxSetCell(labels, k, mxCreateString(label));
      const char *form = spec.form == Form::time_state ? "tx" : spec.form == Form::state ? "x" : "t";
      mxSetCell(forms, k, mxCreateString(form));
      mxGetLogicals(optional)[k] = spec.optional;
    }
    mxSetField(list, c, "name", mxCreateString(table.name));
    mxSetField(list, c, "labels", labels);
    mxSetField(list, c, "forms", forms);
    mxSetField(list, c, "optional", optional);
    mxSetField(list, c, "leading_matrix", mxCreateLogicalScalar(table.leading_matrix));
    mxSetField(list, c, "layout", mxCreateString(table.solve_layout));
    mxSetField(list, c, "summary", mxCreateString(table.summary));
    mxSetField(list, c, "category", mxCreateString(table.category));
    // One row a way of calling it: its functions, its problem.
    mxArray *usage = mxCreateCellMatrix(table.solve_usage.size(), 2);
    for (std::size_t u = 0; u < table.solve_usage.size(); ++u) {
      mxSetCell(usage, u, mxCreateString(table.solve_usage[u].functions));
      mxSetCell(usage, u + table.solve_usage.size(), mxCreateString(table.solve_usage[u].problem));
    }
    mxSetField(list, c, "usage", usage);
    mxSetField(list, c, "interpolant_trusted", mxCreateLogicalScalar(table.interpolant_trusted));
    mxSetField(list, c, "default_refine", mxCreateDoubleScalar(table.default_refine));
    mxSetField(list, c, "solve_reltol", mxCreateDoubleScalar(table.solve_reltol));
    mxSetField(list, c, "f_alone", mxCreateLogicalScalar(table.f_alone));
    mxSetField(list, c, "jacobian", mxCreateDoubleScalar(table.jacobian_index + 1));  // 1-based, 0: none
    mxSetField(list, c, "failure_advice", mxCreateString(table.failure_advice));
    mxSetField(list, c, "stiff_hint", mxCreateString(table.stiff_hint));
    mxSetField(list, c, "structured", mxCreateLogicalScalar(table.band_step != nullptr));
  }
  return list;
}

// ivpDriver('evaluate', t, X, F, ok, request, times): a run's solution (its
// steps' times t, states X and derivatives F, one column each, and whether
// the cubic serves inside each step) at the given times, each inside
// [t(1), t(end)], and its derivative: the cubic where it serves, else the
// engine run again from the step's start with the run's request.
void evaluate_mesh(int nlhs, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks) {
  const std::size_t m = mxGetNumberOfElements(prhs[1]);
  const std::size_t n = mxGetM(prhs[2]);
  const double *t = mxGetPr(prhs[1]), *x = mxGetPr(prhs[2]), *f = mxGetPr(prhs[3]);
  const double *ok = mxIsEmpty(prhs[4]) ? nullptr : mxGetPr(prhs[4]);
  const bool engine = mxIsStruct(prhs[5]);
  Request request{};
  if (engine) request = parse(prhs[5]);
  const std::size_t k = mxGetNumberOfElements(prhs[6]);
  const double *times = mxGetPr(prhs[6]);
  Solve *solve = nullptr;
  Problem *problem = nullptr;
  double *from = nullptr, *to = nullptr;
  plhs[0] = mxCreateDoubleMatrix(n, k, mxREAL);
  if (nlhs > 1) plhs[1] = mxCreateDoubleMatrix(n, k, mxREAL);
  const bool forward = t[m - 1] >= t[0];
  for (std::size_t c = 0; c < k; ++c) {
    // The step that holds the time: the first whose end is at or past it.
    const double *end = forward ? std::lower_bound(t + 1, t + m, times[c])
                                : std::lower_bound(t + 1, t + m, times[c], std::greater<double>());
    std::size_t j = std::min<std::size_t>(end - t, m - 1);
    if (m == 1) j = 0;
    const std::size_t a = j > 0 ? j - 1 : 0;
    const dense::Segment s{t[a], t[j], x + a * n, f + a * n, x + j * n, f + j * n, n};
    double *const value = mxGetPr(plhs[0]) + c * n;
    double *const slope = nlhs > 1 ? mxGetPr(plhs[1]) + c * n : nullptr;
    if (a == j) {
      std::memcpy(value, x + j * n, n * sizeof(double));
      if (slope) std::memcpy(slope, f + j * n, n * sizeof(double));
      continue;
    }
    if (slope) dense::hermite_derivative(s, times[c], slope);
    if (ok == nullptr || ok[a] != 0 || !engine || times[c] == t[j]) {
      dense::hermite(s, times[c], value);
      continue;
    }
    if (solve == nullptr) {
      solve = &make_solve(request, blocks);
      problem = new (blocks.take<Problem>(1)) Problem(*solve);
      from = blocks.take<double>(n);
      to = blocks.take<double>(n);
    }
    if (solve->scale_floor) {
      // The scale the run set at the step's start.
      scale_for(*solve, x + a * n, const_cast<double *>(solve->s));
      if (solve->b_given)
        for (std::size_t q = 0; q < n; ++q)
          for (std::size_t i = 0; i < n; ++i)
            const_cast<double *>(solve->b)[i + q * n] = solve->b_given[i + q * n] * solve->s[q] / solve->s[i];
    }
    for (std::size_t i = 0; i < n; ++i) from[i] = x[i + a * n] / solve->s[i];
    if (solve->t_now != t[a] || std::memcmp(from, solve->y_now, n * sizeof(double)) != 0) {
      // A new start: nothing is known there yet.
      solve->t_now = t[a];
      std::memcpy(solve->y_now, from, n * sizeof(double));
      for (Memo &memo : solve->memo) memo.valid = false;
    }
    if (!state_by_method(*problem, s, from, times[c], value, to) || !slope) continue;
    problem->rhs(times[c], to, slope);
    for (std::size_t i = 0; i < n; ++i) slope[i] *= solve->s[i];
  }
}

// ivpDriver('extension', method, t, W, scale, times): a pair's solution (the
// times t of its steps' ends, t(1) its start, and the work array of each
// step, a column each of W, as the run recorded them) at the given times,
// each inside [t(1), t(end)], and its derivative, from the pair's extension
// of the step that holds each time.
void evaluate_extension(int nlhs, mxArray *plhs[], const mxArray *prhs[]) {
  char name[16] = "";
  mxGetString(prhs[1], name, sizeof name);
  const PairTable *pair = nullptr;
  for (const methods::Method &m : methods::all)
    if (std::strcmp(m.row->name, name) == 0) pair = m.pair;
  if (pair == nullptr) msg::raise_with("ivp:driver:request", msg::solve::unknown_command, name);
  const std::size_t m = mxGetNumberOfElements(prhs[2]);
  const std::size_t n = mxGetNumberOfElements(prhs[4]);
  const std::size_t width = static_cast<std::size_t>(pair->engine_work(static_cast<std::int64_t>(n)));
  if (!mxIsDouble(prhs[3]) || mxGetM(prhs[3]) != width || mxGetN(prhs[3]) + 1 != m || m < 2)
    msg::raise_with("ivp:driver:request", msg::solve::request_kind, "W", "the work array of each step");
  const double *t = mxGetPr(prhs[2]), *w = mxGetPr(prhs[3]), *s = mxGetPr(prhs[4]), *times = mxGetPr(prhs[5]);
  const std::size_t k = mxGetNumberOfElements(prhs[5]);
  plhs[0] = mxCreateDoubleMatrix(n, k, mxREAL);
  if (nlhs > 1) plhs[1] = mxCreateDoubleMatrix(n, k, mxREAL);
  double *y = static_cast<double *>(mxCalloc(2 * n, sizeof(double)));
  const bool forward = t[m - 1] >= t[0];
  for (std::size_t c = 0; c < k; ++c) {
    const double *end = forward ? std::lower_bound(t + 1, t + m, times[c])
                                : std::lower_bound(t + 1, t + m, times[c], std::greater<double>());
    const std::size_t j = std::min<std::size_t>(end - t, m - 1) - 1;
    pair_value(*pair, n, w + j * width, s, times[c], mxGetPr(plhs[0]) + c * n,
               nlhs > 1 ? mxGetPr(plhs[1]) + c * n : nullptr, y, y + n);
  }
  mxFree(y);
}

// A run or a check of the request: its result, or the driver's refusal as
// a result that ivpSolve raises (the host's errors and interrupts pass).
mxArray *solve_request(const Request &request, Blocks &blocks,
                       void (*serve)(const Request &, mxArray *&, Blocks &)) {
  mxArray *result = nullptr;
  try {
    serve(request, result, blocks);
  } catch (const Refusal &refusal) {
    if (result == nullptr) result = new_result();
    mxSetField(result, 0, "status", mxCreateString("refused"));
    mxSetField(result, 0, "message", mxCreateString(refusal.text.s));
    mxSetField(result, 0, "identifier", mxCreateString(refusal.identifier));
  }
  return result;
}

}  // namespace

}  // namespace ivp::driver

namespace ivp::driver {

namespace {

// The verbs: ivpDriver(verb, ...) with `inputs` more inputs.
void verb_run(int, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks) {
  plhs[0] = solve_request(parse(prhs[1]), blocks, run);
}
void verb_check(int, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks) {
  plhs[0] = solve_request(parse(prhs[1]), blocks, check);
}
void verb_evaluate(int nlhs, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks) {
  try {
    evaluate_mesh(nlhs, plhs, prhs, blocks);
  } catch (const Refusal &refusal) {
    blocks.give_back();
    mexErrMsgIdAndTxt(refusal.identifier, "%s", refusal.text.s);
  }
}
void verb_commands(int, mxArray *plhs[], const mxArray *[], Blocks &) {
  plhs[0] = command_list(std::size(commands::all), [](std::size_t c) { return commands::all[c]; });
}
void verb_methods(int, mxArray *plhs[], const mxArray *[], Blocks &) {
  plhs[0] = command_list(std::size(methods::all), [](std::size_t c) { return methods::all[c].row; });
}
void verb_extension(int nlhs, mxArray *plhs[], const mxArray *prhs[], Blocks &) {
  evaluate_extension(nlhs, plhs, prhs);
}
void verb_fields(int, mxArray *plhs[], const mxArray *[], Blocks &) { plhs[0] = field_list(); }
void verb_consistent(int, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks) {
  plhs[0] = solve_request(parse(prhs[1]), blocks, consistent);
}

struct Verb {
  const char *name;
  int inputs;
  void (*serve)(int nlhs, mxArray *plhs[], const mxArray *prhs[], Blocks &blocks);
};
constexpr Verb verbs[] = {
    {"run", 1, verb_run},
    {"check", 1, verb_check},
    {"evaluate", 6, verb_evaluate},
    {"commands", 0, verb_commands},
    {"methods", 0, verb_methods},
    {"extension", 5, verb_extension},
    {"fields", 0, verb_fields},
    {"consistent", 1, verb_consistent},
};

}  // namespace

}  // namespace ivp::driver

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  using namespace ivp::driver;
  char name[16] = "";
  if (nrhs >= 1 && mxIsChar(prhs[0])) mxGetString(prhs[0], name, sizeof name);
  for (const Verb &verb : verbs) {
    if (std::strcmp(verb.name, name) != 0) continue;
    if (nrhs != verb.inputs + 1) ivp::msg::raise_with("ivp:driver:verb", ivp::msg::solve::verb_inputs, verb.name, verb.inputs);
    Blocks blocks{host::memory(), {}, 0};
    try {
      verb.serve(nlhs, plhs, prhs, blocks);
    } catch (...) {
      release_handles(blocks);  // KLU's memory is not the host's
      throw;
    }
    release_handles(blocks);
    blocks.give_back();
    return;
  }
  ivp::msg::raise_with("ivp:driver:verb", ivp::msg::solve::unknown_verb);
}
