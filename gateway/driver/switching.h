// SPDX-License-Identifier: BSD-3-Clause
// The choice between the non-stiff method (an explicit pair) and the stiff
// one (the Rosenbrock engine), at the start and after each accepted step,
// as LSODA decides between its two families: from a stream of step records,
// with no host in it.
//
// Non-stiff to stiff: the pair's steps held by its stability (its h |lambda|
// estimate at or above `stiff_fraction` of the boundary) over `stiff_steps`
// steps, a run of `forgive` unflagged steps clearing the count (Hairer's
// rule in dopri5 and dop853: 15 and 6). Half the boundary, not 0.9 of it as
// there: in the stiff phases of bench/auto the pairs' steps hover between
// 0.6 and 1.1 of it (SRKTS5 reaches 0.9 on 50 to 60% of them), and at
// RelTol 1e-9 they sit at 0.63 (SRKTS5) and 0.79 (SRKDP8), where 0.9 would
// see the stiffness 3 time units late; non-stiff steps stay below a
// quarter of it (median), with single steps above. Then the Rosenbrock step
// long enough to pay for its Jacobian and factorisation: its cost per unit
// time at least `pay_margin` times below the pair's, its step the longest it
// took in its last stay (not its last step, which ends a stay where the stiff
// method's steps shrink: Van der Pol's jumps). When no Rosenbrock step
// is known yet (the run has not used it), stiffness alone decides and the
// stiff method's first steps settle the cost.
// Stiff to non-stiff: over `back_steps` steps in a row, the Rosenbrock step's
// h rho(J) within `back_fraction` of the pair's boundary (the pair could take
// the same step, stable with margin), or the pair at its stable step
// min(h, stiff_fraction boundary / rho) `pay_margin` times cheaper per unit
// time (the stiff method does not pay; the pair's step taken where its
// stiffness is first flagged, the least it measurably holds).
// Hysteresis: no switch before `min_steps` steps in the method; the minimum
// is multiplied by `min_steps_growth` after each switch back to the pair (up
// to `min_steps_cap`), so that a problem on the edge settles on one method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ivp::driver::switching {

enum class Method { nonstiff, stiff };

const char *name(Method m);

// What an accepted step tells the policy.
struct Step {
  Method method;    // the method that took it
  double h;         // its size (magnitude)
  double h_lambda;  // non-stiff: the pair's estimate of h |lambda| (kiv_stiffness_<pair>);
                    // stiff: h rho(J), the step times the Jacobian's spectral radius
  double stiff_h;   // non-stiff: the step the Rosenbrock method would take here, 0 when not known
};

// The costs, in calls of F: a step of the pair (6 for SRKTS5, 12 for
// SRKDP8) and a step of the Rosenbrock method with its share of Jacobians
// and factorisations (its stages' calls, plus N + 1 calls for a Jacobian by
// differences or the measured cost of the user's, plus the LU's time in
// calls of F).
struct Costs {
  double boundary;        // the pair's stability boundary (kiv_stiffness_<pair>)
  double nonstiff_calls;  // a pair's step
  double stiff_calls;     // a Rosenbrock step
};

struct Thresholds {
  double stiff_fraction = 0.5;
  int stiff_steps = 15;
  int forgive = 6;
  double pay_margin = 2;
  double back_fraction = 0.5;
  int back_steps = 10;
  int min_steps = 20;
  int min_steps_growth = 2;
  int min_steps_cap = 2560;
  // The choice at the start (choose_start).
  double accuracy_steps_scale = 10;  // a smooth span's steps, scale rtol^(-1/5)
  // Stiff at the start only where stability would cost the pair this many
  // times the stiff method's calls: the accuracy estimate is a few time
  // scales' steps, and a span of many (Van der Pol mu = 1 over [0 200], 30
  // periods: 2.6, where the pair's 480 steps are held by accuracy, not
  // stability) looks stiffer than it is; a wrong start costs the policy's
  // 20 steps before it switches.
  double start_margin = 5;
  // Stiff at the start only where no mode grows nearly as fast as the
  // dominant one decays: Arenstorf's orbit starts by the moon, where J has
  // real eigenvalues +-315 (an encounter: the solution itself moves at that
  // rate, so the stiff method's steps are as short as the pair's); its look
  // (rho span 5.0e3) called it stiff at RelTol 1e-3, and the run took 746
  // calls of F, switching to Tsit5 after 20 steps, where Tsit5 takes 386.
  // The stiff starts keep their choice (HIRES, Robertson, Van der Pol
  // mu = 1000, whose modes decay or stay nearly constant: start_choice.m).
  double growth_fraction = 0.5;
  std::int64_t sparse_from = 100;    // N from which a JPattern takes the sparse path
};

struct Decision {
  Method method;          // for the next step
  bool switched = false;  // method differs from the last step's
  char reason[200] = {};  // why, for the stats (empty when nothing changed)
};

class Policy {
 public:
  Policy(Method start, const Costs &costs, const Thresholds &thresholds = {});
  // The decision after an accepted step taken by the method in use.
  Decision after(const Step &step);
  // The method changed from outside (the other one failed): the counts
  // and hysteresis as after a switch.
  Decision forced(Method m, const char *reason);
  Method method() const { return method_; }
  int switches() const { return switches_; }
  int min_steps() const { return min_steps_; }

 private:
  Decision to(Method m, const char *format, double a, double b, double c);
  Costs costs_;
  Thresholds th_;
  Method method_;
  int steps_in_method_ = 0;
  int flagged_ = 0, unflagged_run_ = 0;  // non-stiff: the stiffness count
  int back_run_ = 0;                     // stiff: steps in a row that favour the pair
  double last_stiff_h_ = 0;              // the Rosenbrock method's longest step in its last stay
  int min_steps_;
  int switches_ = 0;
};

// The choice at the start, from what the user gives and an optional cheap
// look at the problem.
struct Start {
  std::int64_t n = 1;
  bool jacobian = false;  // the user gave a Jacobian
  bool pattern = false;   // the user gave a JPattern
  double rtol = 1e-3;
  double rho_span = -1;   // rho(J) at t0 times the span (spectral_radius); < 0: not looked
  double growing_span = -1;  // a decay rate times the span not counted: a mode grows as fast
};

struct StartChoice {
  Method method;
  bool sparse = false;  // the Rosenbrock engine on the sparse path
  char reason[200] = {};
};

// With the look: stiff when the steps the pair's stability alone forces over
// the span, rho_span / boundary, cost `start_margin` times more calls than the
// Rosenbrock method's accuracy-limited steps, estimated as
// accuracy_steps_scale rtol^(-1/5) (a smooth problem over a few of its time
// scales: the pairs take 17 to 52 steps at 1e-3, 28 to 176 at 1e-6, 55 to
// 695 at 1e-9 on Kepler's problem and Van der Pol mu = 1; the estimate
// gives 40, 158 and 631). Without it: stiff when a Jacobian or a JPattern is
// given (the user prepared the problem for a stiff method), else non-stiff,
// the run's switching correcting either.
StartChoice choose_start(const Start &start, const Costs &costs, const Thresholds &thresholds = {});

// The look's rho span from which choose_start takes the stiff method (the
// look may stop early once it is reached).
double stiff_rho_span(const Start &start, const Costs &costs, const Thresholds &thresholds = {});

// The cheap look: an estimate of rho(J) at (t0, x0) by `iterations` steps of
// the power iteration on difference products J v ~ (F(x0 + d v) - F(x0)) / d
// (d = sqrt(eps) max(1, ||x0||), ||v|| = 1; one call of F each), from a fixed
// start vector with every component nonzero; the geometric mean of the last
// two ratios ||J v|| / ||v||, which a dominant complex pair leaves near its
// magnitude. f(x, fx) is F at t0; f0 = F(t0, x0); scratch: 3n reals. Where
// `direction` is not null, the iteration's last unit vector goes there (n
// reals): its Rayleigh quotient tells a decaying mode from a growing or an
// oscillating one.
double spectral_radius(const std::function<void(const double *x, double *fx)> &f, std::size_t n,
                       const double *x0, const double *f0, int iterations, double *scratch,
                       double *direction = nullptr);

// The fastest growth among J's modes, given rho >= rho(J): the power
// iteration on J + rho I (whose eigenvalues lie in the disc of radius rho
// about rho, the dominant one of largest real part where they are real),
// less rho: near rho for a mode growing as fast as the dominant one decays
// (Arenstorf's +-315), near or below 0 where every mode decays or
// oscillates slowly. Same calls and scratch as spectral_radius.
double growth_rate(const std::function<void(const double *x, double *fx)> &f, std::size_t n, const double *x0,
                   const double *f0, double rho, int iterations, double *scratch);

}  // namespace ivp::driver::switching
