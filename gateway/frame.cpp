// SPDX-License-Identifier: BSD-3-Clause
// The command frame: input checks in their fixed order, preparation, the
// integration loop (kiv_loop.hpp) over the command's engine, and the results.
//
// Memory: everything that lives across mexCallMATLAB or mexErrMsgTxt comes
// from the host (mxCalloc, mxCreateDoubleMatrix), which releases it when a
// message or a user-function error ends the call; nothing here has a
// destructor to miss. Host errors and interrupts pass through untouched.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bridge.h"
#include "command.h"
#include "messages.h"

namespace ivp {

namespace {

constexpr const char *common_labels[common_count] = {"T0", "T", "X", "H", "Hmin", "Hmax", "eps", "P"};

// 1-based position of a common input.
int position(const CommandTable &table, Common c) { return table.leading_count() + c + 1; }

bool is_number(const mxArray *a) { return mxIsNumeric(a) && mxGetM(a) == 1 && mxGetN(a) == 1; }

void check_counts(const CommandTable &table, int nlhs, int nrhs) {
  if (nrhs != table.input_count()) msg::raise(msg::input_count(table.input_count(), nrhs, table.help_topic));
  if (nlhs != 1 && nlhs != 2) {
    if (table.fixed_output_count_message) msg::raise(msg::fixed_output_count(table.fixed_output_count_message));
    msg::raise(msg::output_count(nlhs, table.help_topic));
  }
}

void check_inputs(const CommandTable &table, const mxArray *prhs[]) {
  for (int i = 0; i < table.input_count(); ++i) data_first(prhs[i]);
  // Complex values would be cut to their real parts: the engines are real.
  auto check_real = [](const mxArray *a, int position, const char *label) {
    if (mxIsComplex(a)) msg::raise(msg::input(position, label, msg::not_real));
  };
  int at = 0;  // 0-based input index
  if (table.leading_matrix) {
    const mxArray *b = prhs[at];
    if (!mxIsNumeric(b) || mxGetNumberOfDimensions(b) != 2 || mxGetM(b) < 1 || mxGetN(b) < 1 ||
        mxGetM(b) != mxGetN(b))
      msg::raise(msg::input(at + 1, "'B'", msg::not_square));
    check_real(b, at + 1, "'B'");
    ++at;
  }
  for (const UserFunctionSpec &f : table.functions) {
    if (!mxIsChar(prhs[at])) msg::raise(msg::input(at + 1, f.label, msg::not_a_string));
    ++at;
  }
  for (int c = 0; c < common_count; ++c, ++at) {
    const mxArray *a = prhs[at];
    if (c == X) {
      if (!mxIsNumeric(a) || mxGetM(a) < 1 || mxGetN(a) != 1)
        msg::raise(msg::input(at + 1, common_labels[c], msg::not_a_column_vector));
      check_real(a, at + 1, common_labels[c]);
      if (table.leading_matrix && mxGetM(prhs[0]) != mxGetM(a)) msg::raise(msg::no_match(1, at + 1));
    } else {
      if (!is_number(a)) msg::raise(msg::input(at + 1, common_labels[c], msg::not_a_number));
      check_real(a, at + 1, common_labels[c]);
    }
  }
}

// Copies the names, in input order, without trailing blanks.
using Names = char[max_functions][name_capacity];
void copy_names(const CommandTable &table, const mxArray *prhs[], Names &names) {
  const int first = table.leading_matrix ? 1 : 0;
  for (std::size_t f = 0; f < table.functions.size(); ++f) {
    const int at = first + static_cast<int>(f);
    char *name = names[f];
    if (mxGetString(prhs[at], name, name_capacity) != 0)
      msg::raise(msg::input(at + 1, table.functions[f].label, msg::name_too_long));
    for (std::size_t len = std::strlen(name); len > 0 && name[len - 1] == ' '; --len) name[len - 1] = '\0';
  }
}

double scalar(const mxArray *a) {
  double v;
  read_real(a, &v, 1);
  return v;
}

// Refuses what the loop could never finish, and a state the engine integer
// cannot size.
void check_feasible(const CommandTable &table, const mxArray *prhs[]) {
  auto refuse = [&](Common c, const char *what) { msg::raise(msg::input(position(table, c), common_labels[c], what)); };
  auto input = [&](Common c) { return prhs[position(table, c) - 1]; };
  const double t0 = scalar(input(T0));
  const double t = scalar(input(T));
  const double h = scalar(input(H));
  if (!std::isfinite(t0)) refuse(T0, msg::not_finite);
  if (!std::isfinite(t)) refuse(T, msg::not_finite);
  if (h == 0 && t != t0) refuse(H, msg::zero_step);
  // A NaN eps passes every comparison of step control, so that any step
  // would be accepted; a NaN step, step limit or threshold means as little.
  for (Common c : {H, HMIN, HMAX, EPS, P})
    if (std::isnan(scalar(input(c)))) refuse(c, msg::is_nan);
  // The work array's element count must fit the engine integer (the matrix
  // engines hand N*N to BLAS, and the work array is larger), and its bytes
  // the address space.
  const std::uint64_t rows = mxGetM(input(X));
  constexpr std::uint64_t max_rows = std::uint64_t{1} << 30;  // keeps the sizes below in 64 bits
  constexpr std::uint64_t max_count = std::min<std::uint64_t>(
      std::numeric_limits<kiv_int>::max(), std::numeric_limits<std::size_t>::max() / sizeof(double));
  if (rows > max_rows || static_cast<std::uint64_t>(table.work_size(static_cast<std::int64_t>(rows))) > max_count)
    refuse(X, msg::state_too_large);
}

double *allocate(std::size_t count) { return static_cast<double *>(mxCalloc(count, sizeof(double))); }

}  // namespace

void run_command(const CommandTable &table, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  check_counts(table, nlhs, nrhs);
  check_inputs(table, prhs);

  Names names;
  copy_names(table, prhs, names);
  check_feasible(table, prhs);

  // Nothing is allocated before every check has passed.
  Call *call = static_cast<Call *>(mxCalloc(1, sizeof(Call)));
  call->table = &table;
  call->evaluate = evaluate;
  for (std::size_t f = 0; f < table.functions.size(); ++f) std::memcpy(call->functions[f].name, names[f], name_capacity);

  // Preparation.
  auto input = [&](Common c) { return prhs[position(table, c) - 1]; };
  const std::size_t n = mxGetM(input(X));
  const int function_count = static_cast<int>(table.functions.size());
  call->n = static_cast<kiv_int>(n);
  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  if (nlhs == 2) plhs[1] = mxCreateDoubleMatrix(1, 1, mxREAL);
  for (int f = 0; f < function_count; ++f) call->functions[f].spec = &table.functions[f];

  Step step{};
  step.n = call->n;
  step.x = allocate(n);
  double *b_copy = nullptr;
  if (table.leading_matrix) {
    b_copy = allocate(n * n);
    read_real(prhs[0], b_copy, n * n);
    step.b = b_copy;
  }
  step.work = allocate(static_cast<std::size_t>(table.work_size(static_cast<std::int64_t>(n))));
  double *const x_before = allocate(n);  // the loop's view of what each step changed

  step.run.t0 = scalar(input(T0));
  const double t_end = scalar(input(T));
  read_real(input(X), step.x, n);
  step.run.h = scalar(input(H));
  step.run.hmin = scalar(input(HMIN));
  step.run.hmax = scalar(input(HMAX));
  step.eps = scalar(input(EPS));
  step.p = scalar(input(P));
  step.run.x = step.x;
  step.run.before = x_before;
  step.run.n = n;

  const kiv::End end = kiv::integrate(step.run, t_end, [&](const double &hmin) {
    table.step(*call, step, hmin);
    return step.status;
  });
  switch (end) {
    case kiv::End::reached: case kiv::End::stopped: break;  // no hook: never stopped
    case kiv::End::failed: msg::raise(msg::failed(table.name));
    case kiv::End::t0_unchanged: msg::raise(msg::no_progress(table.name, msg::t0_unchanged));
    case kiv::End::t0_unchanged_at_hmax: msg::raise(msg::no_progress(table.name, msg::t0_unchanged_at_hmax));
    case kiv::End::x_unchanged: msg::raise(msg::no_progress(table.name, msg::x_unchanged));
  }

  // Results.
  std::memcpy(mxGetPr(plhs[0]), step.x, n * sizeof(double));
  if (nlhs == 2) *mxGetPr(plhs[1]) = step.run.h;
  mxFree(x_before);
  mxFree(step.work);
  if (b_copy) mxFree(b_copy);
  mxFree(step.x);
  mxFree(call);
}

}  // namespace ivp
