// The command frame: input checks in their fixed order, preparation, the
// integration loop with its last-step logic, and the results.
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

[[noreturn]] void raise(const char *message) {
  mexErrMsgTxt(message);
  __builtin_unreachable();
}

// The inputs after the leading ones (user functions and B), in order.
enum Common { T0, T, X, H, HMIN, HMAX, EPS, P, common_count };
constexpr const char *common_labels[common_count] = {"T0", "T", "X", "H", "Hmin", "Hmax", "eps", "P"};

int leading_count(const CommandTable &table) { return table.function_count + (table.leading_matrix ? 1 : 0); }

// 1-based position of a common input.
int position(const CommandTable &table, Common c) { return leading_count(table) + c + 1; }

bool is_number(const mxArray *a) { return mxIsNumeric(a) && mxGetM(a) == 1 && mxGetN(a) == 1; }

void check_counts(const CommandTable &table, int nlhs, int nrhs) {
  char message[msg::capacity];
  if (nrhs != table.input_count) {
    msg::input_count(message, sizeof message, table.input_count, nrhs, table.help_topic);
    raise(message);
  }
  if (nlhs != 1 && nlhs != 2) {
    if (table.fixed_output_count_message) raise(table.fixed_output_count_message);
    msg::output_count(message, sizeof message, nlhs, table.help_topic);
    raise(message);
  }
}

void check_inputs(const CommandTable &table, const mxArray *prhs[]) {
  char message[msg::capacity];
  int at = 0;  // 0-based input index
  if (table.leading_matrix) {
    const mxArray *b = prhs[at];
    if (!mxIsNumeric(b) || mxGetM(b) < 1 || mxGetN(b) < 1 || mxGetM(b) != mxGetN(b)) {
      msg::input(message, sizeof message, at + 1, "'B'", msg::not_square);
      raise(message);
    }
    ++at;
  }
  for (int f = 0; f < table.function_count; ++f, ++at) {
    if (!mxIsChar(prhs[at])) {
      msg::input(message, sizeof message, at + 1, table.functions[f].label, msg::not_a_string);
      raise(message);
    }
  }
  for (int c = 0; c < common_count; ++c, ++at) {
    const mxArray *a = prhs[at];
    if (c == X) {
      if (!mxIsNumeric(a) || mxGetM(a) < 1 || mxGetN(a) != 1) {
        msg::input(message, sizeof message, at + 1, common_labels[c], msg::not_a_column_vector);
        raise(message);
      }
      if (table.leading_matrix && mxGetM(prhs[0]) != mxGetM(a)) {
        msg::no_match(message, sizeof message, 1, at + 1);
        raise(message);
      }
    } else if (!is_number(a)) {
      msg::input(message, sizeof message, at + 1, common_labels[c], msg::not_a_number);
      raise(message);
    }
  }
}

// Copies the names, in input order, without trailing blanks.
void copy_names(const CommandTable &table, const mxArray *prhs[], Call &call) {
  const int first = table.leading_matrix ? 1 : 0;
  for (int f = 0; f < table.function_count; ++f) {
    char *name = call.functions[f].name;
    if (mxGetString(prhs[first + f], name, name_capacity) != 0) {
      char message[msg::capacity];
      msg::input(message, sizeof message, first + f + 1, table.functions[f].label, msg::name_too_long);
      raise(message);
    }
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
  char message[msg::capacity];
  const int t0_at = position(table, T0);
  const double t0 = scalar(prhs[t0_at - 1]);
  const double t = scalar(prhs[position(table, T) - 1]);
  const double h = scalar(prhs[position(table, H) - 1]);
  if (!std::isfinite(t0)) {
    msg::input(message, sizeof message, t0_at, common_labels[T0], msg::not_finite);
    raise(message);
  }
  if (!std::isfinite(t)) {
    msg::input(message, sizeof message, position(table, T), common_labels[T], msg::not_finite);
    raise(message);
  }
  if (h == 0 && t != t0) {
    msg::input(message, sizeof message, position(table, H), common_labels[H], msg::zero_step);
    raise(message);
  }
  // The work array's element count must fit the engine integer (the matrix
  // engines hand N*N to BLAS, and the work array is larger), and its bytes
  // the address space.
  const std::uint64_t rows = mxGetM(prhs[position(table, X) - 1]);
  constexpr std::uint64_t max_rows = std::uint64_t{1} << 30;  // keeps the sizes below in 64 bits
  constexpr std::uint64_t max_count = std::min<std::uint64_t>(
      std::numeric_limits<kiv_int>::max(), std::numeric_limits<std::size_t>::max() / sizeof(double));
  if (rows > max_rows || static_cast<std::uint64_t>(table.work_size(static_cast<std::int64_t>(rows))) > max_count) {
    msg::input(message, sizeof message, position(table, X), common_labels[X], msg::state_too_large);
    raise(message);
  }
}

double *allocate(std::size_t count) { return static_cast<double *>(mxCalloc(count, sizeof(double))); }

}  // namespace

void run_command(const CommandTable &table, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  check_counts(table, nlhs, nrhs);
  check_inputs(table, prhs);

  Call *call = static_cast<Call *>(mxCalloc(1, sizeof(Call)));
  call->table = &table;
  copy_names(table, prhs, *call);
  check_feasible(table, prhs);

  // Preparation.
  const mxArray *x_in = prhs[position(table, X) - 1];
  const std::size_t n = mxGetM(x_in);
  call->n = static_cast<kiv_int>(n);
  plhs[0] = mxCreateDoubleMatrix(n, 1, mxREAL);
  if (nlhs == 2) plhs[1] = mxCreateDoubleMatrix(1, 1, mxREAL);
  for (int f = 0; f < table.function_count; ++f) {
    UserFunction &fn = call->functions[f];
    fn.spec = &table.functions[f];
    fn.arg_count = 0;
    if (fn.spec->form != Form::state) fn.args[fn.arg_count++] = mxCreateDoubleMatrix(1, 1, mxREAL);
    if (fn.spec->form != Form::time) fn.args[fn.arg_count++] = mxCreateDoubleMatrix(n, 1, mxREAL);
  }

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

  step.t0 = scalar(prhs[position(table, T0) - 1]);
  const double t_end = scalar(prhs[position(table, T) - 1]);
  read_real(x_in, step.x, n);
  step.h = scalar(prhs[position(table, H) - 1]);
  step.hmin = scalar(prhs[position(table, HMIN) - 1]);
  step.hmax = scalar(prhs[position(table, HMAX) - 1]);
  step.eps = scalar(prhs[position(table, EPS) - 1]);
  step.p = scalar(prhs[position(table, P) - 1]);

  step.h = (t_end - step.t0 < 0) ? 0 - std::fabs(step.h) : std::fabs(step.h);

  // The loop: one engine call per pass; a pass whose step was cut to land on
  // T ends the loop unless the engine shortened that step.
  bool last = false;
  double saved = 0;
  for (;;) {
    const double remaining = t_end - step.t0;
    if (!(std::fabs(remaining) > std::fabs(step.h))) {
      saved = step.h;
      step.h = remaining;
      last = true;
    }
    const double t0_before = step.t0, h_before = step.h;
    table.step(*call, step);
    if (last && std::fabs(step.h) < std::fabs(remaining)) last = false;
    if (step.status != KIV_STATUS_OK) {
      char message[msg::capacity];
      msg::failed(message, sizeof message, table.name);
      raise(message);
    }
    if (last) {
      step.h = saved;
      break;
    }
    // A step that leaves T0 where it was and was not grown would be repeated
    // exactly on the next pass, forever.
    if (step.t0 == t0_before && !(std::fabs(step.h) > std::fabs(h_before))) {
      char message[msg::capacity];
      msg::no_progress(message, sizeof message, table.name);
      raise(message);
    }
  }

  // Results.
  std::memcpy(mxGetPr(plhs[0]), step.x, n * sizeof(double));
  if (nlhs == 2) *mxGetPr(plhs[1]) = step.h;
  mxFree(step.work);
  if (b_copy) mxFree(b_copy);
  mxFree(step.x);
  for (int f = table.function_count - 1; f >= 0; --f)
    for (int k = call->functions[f].arg_count - 1; k >= 0; --k) mxDestroyArray(call->functions[f].args[k]);
  mxFree(call);
}

}  // namespace ivp
