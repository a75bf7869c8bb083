// SPDX-License-Identifier: BSD-3-Clause
#include "switching_stepper.h"

#include <cmath>
#include <cstdio>

namespace ivp::driver {

namespace {

// The mesh of a step, each point tagged with the method that made it.
struct TaggedSink final : MeshSink {
  MeshSink *sink;
  Rows *tags;
  double tag;
  TaggedSink(MeshSink &s, Rows *t, double g) : sink(&s), tags(t), tag(g) {}
  void point(double t, const double *x, const double *f, bool ok) override {
    sink->point(t, x, f, ok);
    if (tags) *tags->add() = tag;
  }
};

}  // namespace

void SwitchingStepper::show() {
  const DenseOutput &o = *sides[index(active)]->out;
  n = o.n;
  ta = o.ta;
  tb = o.tb;
  xa = o.xa;
  fa = o.fa;
  xb = o.xb;
  fb = o.fb;
}

void SwitchingStepper::start(switching::Method first, double t0, const double *x0, const double *f0) {
  active = first;
  sides[index(first)]->begin(t0, x0, f0, 0);
  show();
}

void SwitchingStepper::stepped(double t, double *y) {
  Side &side = *sides[index(active)];
  const double h = std::fabs(t - side.out->ta);
  const double h_lambda = alone ? 0 : side.h_lambda(h);
  side.out->stepped(t, y);
  show();
  last_h = h;
  ++steps[index(active)];
  span_in[index(active)] += h;
  if (!alone) decision = policy->after({active, h, h_lambda, 0});
}

void SwitchingStepper::mesh(double until, MeshSink &sink) {
  TaggedSink tagged(sink, tags.blocks ? &tags : nullptr, static_cast<double>(index(active)));
  sides[index(active)]->out->mesh(until, tagged);
}

void SwitchingStepper::change(switching::Method to, const char *reason, double h) {
  if (switches < kept) {
    Switch &s = log[switches];
    s.t = ta;
    s.from = active;
    s.to = to;
    std::snprintf(s.reason, sizeof s.reason, "%s", reason);
  }
  ++switches;
  // The other method takes over at the current point, with f there.
  const double *x = xa, *f = fa;
  active = to;
  sides[index(to)]->begin(ta, x, f, h);
  show();
}

void SwitchingStepper::next(double until) {
  sides[index(active)]->out->next(until);
  show();
  // A terminal event ends the run inside the step: nothing to switch for.
  if (decision.switched && until == tb) change(decision.method, decision.reason, 0);
  decision = {};
}

bool SwitchingStepper::rescue(const char *why) {
  if (alone || (rescued && rescued_at == ta)) return false;
  rescued = true;
  rescued_at = ta;
  const switching::Method to = active == switching::Method::stiff ? switching::Method::nonstiff
                                                                   : switching::Method::stiff;
  const switching::Decision d = policy->forced(to, why);
  change(to, d.reason, last_h);
  return true;
}

}  // namespace ivp::driver
