// SPDX-License-Identifier: BSD-3-Clause
// The stepper of ivpSolve's automatic call: two methods, the non-stiff one
// (an explicit pair) and the stiff one (the Rosenbrock engine), each with its
// own dense output, behind one DenseOutput, so that the run's observers
// (events, outputs, mesh, output function) see one run. The run's loop
// steps whichever method is in use; after each accepted step the switching
// Policy (switching.h) decides, and once the observers are done with the
// step (next), the other method begins at its end: t, x and f there, and
// the step the loop holds (the last method's next step). No host in it.
#pragma once

#include <cstddef>

#include "blocks.h"
#include "kiv_engine.h"
#include "stepper.h"
#include "switching.h"

namespace ivp::driver {

// One of the two methods, as the switching stepper drives it.
struct Side {
  DenseOutput *out = nullptr;
  const char *name = "";
  // Makes the method's state the run's current point: time t, the state x
  // and f there (unscaled); the step to try next h when h > 0, else the
  // step the loop holds (the last method's next step).
  virtual void begin(double t, const double *x, const double *f, double h) = 0;
  // One engine call of the loop, with the floor.
  virtual kiv_int step(const double &floor) = 0;
  // After an accepted step of length h, before its dense output is made:
  // the pair's estimate of h |lambda|, or h rho(J) for the stiff method.
  virtual double h_lambda(double h) = 0;

 protected:
  ~Side() = default;
};

// A switch, for the stats: where, from which method to which, and why.
struct Switch {
  double t;
  switching::Method from, to;
  char reason[200];
};

struct SwitchingStepper final : DenseOutput {
  static constexpr std::size_t kept = 64;  // switches kept with their reasons (all are counted)
  Side *sides[2] = {nullptr, nullptr};     // by switching::Method
  switching::Policy *policy = nullptr;
  switching::Method active = switching::Method::nonstiff;
  Switch log[kept] = {};
  std::size_t switches = 0;
  std::int64_t steps[2] = {0, 0};  // accepted steps of each method
  double span_in[2] = {0, 0};      // the time each method covered
  Rows tags{};                     // the method of each mesh piece (0 non-stiff, 1 stiff), with keep
  bool alone = false;              // the first method to the end: no policy, no rescue

  // Starts with `first` at (t0, x0, f0), unscaled.
  void start(switching::Method first, double t0, const double *x0, const double *f0);
  kiv_int step(const double &floor) { return sides[index(active)]->step(floor); }
  // Hands the run to the other method at the current point now (its own
  // step failed there): true when it had not failed here already.
  bool rescue(const char *why);

  void stepped(double t, double *y) override;
  void at(double t, double *x) override { sides[index(active)]->out->at(t, x); }
  void few_inside(std::size_t count) override { sides[index(active)]->out->few_inside(count); }
  void mesh(double until, MeshSink &sink) override;
  void next(double until) override;

  static std::size_t index(switching::Method m) { return m == switching::Method::stiff ? 1 : 0; }

 private:
  void show();  // the ends of the active method's step as this stepper's
  void change(switching::Method to, const char *reason, double h);
  switching::Decision decision{};
  double rescued_at = 0, last_h = 0;
  bool rescued = false;
};

}  // namespace ivp::driver
