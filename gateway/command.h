// SPDX-License-Identifier: BSD-3-Clause
// The common command frame. Each command is one CommandTable (its inputs, user
// functions, engine entry, work size and messages; commands/commands.h holds
// them) handed to run_command; the six commands differ only in their tables.
#pragma once

#include <cstdint>
#include <span>

#include "kiv_engine.h"
#include "kiv_loop.hpp"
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
  bool optional = false;    // ivpSolve may leave it out (differences stand in)
};

// One way of calling the command through ivpSolve, as its help shows it:
// ivpSolve('<command>', <functions>, tspan, x0) followed by the problem.
struct SolveUsage {
  const char *functions;  // "f", "{f, J, dfdt}"
  const char *problem;    // "stiff x' = f(t, x)"
};

inline constexpr int max_functions = 3;
inline constexpr int name_capacity = 256;  // a name must be shorter than this

// The inputs every command takes after its user functions (and B).
enum Common { T0, T, X, H, HMIN, HMAX, EPS, P, common_count };

// One user function during one command call.
struct UserFunction {
  char name[name_capacity];
  const UserFunctionSpec *spec;
};

struct CommandTable;

struct Call;

// What the callbacks hand an engine's request for user function `index` at
// (t, x) to: the bridge's evaluate (by name) for the commands, ivpSolve's
// driver for its runs. t or x is null when the function does not take it.
using Evaluator = void (*)(Call &call, int index, const double *t, const double *x, double *out);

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
  Evaluator evaluate;
};

// The arguments of one engine call, in the shape every entry shares; the
// loop's Run holds T0, H and the step limits.
struct Step {
  kiv_int n;
  kiv::Run run;
  double eps, p;
  double *x;
  double *work;
  kiv_int status;
  const double *b;  // the copy of B, for ivpExpoU
  kiv_int ml, mu;   // the band of J, for the banded entries
  kiv_sparse *lu;   // the KLU handle, for the sparse entries
};

struct CommandTable {
  const char *name;        // in the failure messages
  const char *help_topic;  // in the count messages
  const char *engine;      // the library it runs on, for the build
  const char *summary;     // its line in help ivp
  const char *category;    // the heading it stands under in the package's INDEX
  bool leading_matrix;     // input #1 is the matrix B (ivpExpoU)
  std::span<const UserFunctionSpec> functions;
  const char *fixed_output_count_message = nullptr;  // ivpExpoA words it without a count
  std::int64_t (*work_size)(std::int64_t n);
  // One engine call with the floor hmin; the engine writes s.status.
  void (*step)(Call &call, Step &s, const double &hmin);
  const char *solve_layout;  // how ivpSolve takes its user functions, for its messages
  std::span<const SolveUsage> solve_usage;  // its lines in help ivpSolve
  // What the command is to ivpSolve and its driver, which test no name.
  bool interpolant_trusted = false;  // the cubic Hermite of a step serves unchecked
  int default_refine = 1;            // ivpSolve's Refine when not given
  double solve_reltol = 1e-5;        // ivpSolve's RelTol when no tolerance is given
  bool f_alone = false;              // F may be given alone, not in a cell
  int jacobian_index = -1;           // which user function is df/dx (-1: none)
  const char *failure_advice = "";   // the end of ivpSolve's failure message
  const char *stiff_hint = "";       // ivpSolve's Stats line after many evaluations
  // The engine's banded and sparse entries and their work sizes, for ivpSolve
  // with a Jacobian's structure (null: the dense entry alone).
  void (*band_step)(Call &call, Step &s, const double &hmin) = nullptr;
  void (*sparse_step)(Call &call, Step &s, const double &hmin) = nullptr;
  std::int64_t (*band_work_size)(std::int64_t n, std::int64_t ml, std::int64_t mu) = nullptr;
  std::int64_t (*sparse_work_size)(std::int64_t n, std::int64_t nnz) = nullptr;

  constexpr int leading_count() const { return static_cast<int>(functions.size()) + (leading_matrix ? 1 : 0); }
  constexpr int input_count() const { return leading_count() + common_count; }
};

void run_command(const CommandTable &table, int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

}  // namespace ivp
