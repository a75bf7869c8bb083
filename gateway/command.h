// The common command frame. Each command is one CommandTable (its inputs, user
// functions, engine entry, work size and messages) handed to run_command; the
// six commands differ only in their tables.
#pragma once

#include <cstdint>

#include "kiv_engine.h"
#include "mex.h"

namespace ivp {

// How a user function is called and what it must return.
enum class Form { time_state, state, time };  // y = f(t, x), f(x), f(t)
enum class Shape { vector, matrix };          // N-by-1 or N-by-N

struct UserFunctionSpec {
  const char *label;        // as in the messages, quotes included: "'F'"
  Form form;
  Shape shape;
  const char *between = ""; // matrix messages: " by " or "x" between the counts
};

inline constexpr int max_functions = 3;
inline constexpr int name_capacity = 256;  // a name must be shorter than this

// One user function during one command call: its name and the MATLAB arrays
// that carry t and x to it, refilled in place on every evaluation.
struct UserFunction {
  char name[name_capacity];
  mxArray *args[2];
  int arg_count;
  const UserFunctionSpec *spec;
};

struct CommandTable;

// Everything one command call owns. It lives in host memory (mxCalloc), so a
// message or a user-function error that ends the call releases it, and a user
// function may call the same command again: each call has its own. The
// pass-through integer comes first: the engine hands its address to every
// callback, which is how a callback finds its call.
struct Call {
  kiv_int pass;
  kiv_int n;
  const CommandTable *table;
  UserFunction functions[max_functions];
};

// The arguments of one engine call, in the shape every entry shares.
struct Step {
  kiv_int n;
  double hmin, hmax, eps, p;
  double *x;
  double t0;
  double h;
  double *work;
  kiv_int status;
  const double *b;  // the copy of B, for ivpExpoU
};

struct CommandTable {
  const char *name;        // in the failure message
  const char *help_topic;  // in the count messages
  int input_count;
  bool leading_matrix;     // input #1 is the matrix B (ivpExpoU)
  const UserFunctionSpec *functions;
  int function_count;
  const char *fixed_output_count_message;  // ivpExpoA words it without a count
  std::int64_t (*work_size)(std::int64_t n);
  void (*step)(Call &call, Step &step);
};

void run_command(const CommandTable &table, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

}  // namespace ivp
