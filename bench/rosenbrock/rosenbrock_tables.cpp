// SPDX-License-Identifier: BSD-3-Clause
// The methods of kiv_stf measured by their evaluation counts: the engine's
// step run with each table on the stiff benchmark problems, on the stiff
// decay x' = -1e6 (x - cos t) - sin t and on a heat equation with moving
// boundary values. Prints Markdown tables; the counts do not depend on the
// machine.
//
//   1. RODASP against the original RODAS: why the engine uses RODASP.
//   2. Rodas5P against RODASP at equal accuracy at T, eps by eps: where the
//      order-5 method pays, which sets the entries' switch.
//   3. The entries as they are (Rodas5P from rosenbrock::tight_from down,
//      RODASP above) against RODASP alone, at equal accuracy at T.
//   4. Why Rodas5P loses where it loses: calls, tries and rejected tries;
//      the estimate of one try against its true local error; the stiff
//      decay measured over the whole run; where the test-set Van der Pol's
//      error at T is made.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kiv_engine.h"
#include "kiv_loop.hpp"
#include "rodas.h"
#include "rosenbrock.h"
#include "rosenbrock_seam.h"
#include "stiff_test_set.h"

namespace {

struct Problem {
  std::string name, label;  // the label heads a column
  int n;
  double t_end, p;
  std::vector<double> x0;
  std::function<void(double t, const double *x, double *y)> f;
  std::function<void(double t, const double *x, double *j)> jacobian;  // column-major
  std::function<void(double t, const double *x, double *y)> ft;        // empty: f does not depend on t
  std::vector<double> exact;  // empty: a RODASP run at eps = 1e-15 instead
};

const Problem *current = nullptr;
struct Counts {
  long f = 0, fj = 0, ft = 0;
  long all() const { return f + fj + ft; }
} counts;

void f_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *y) {
  ++counts.f;
  current->f(*t, x, y);
}
void fj_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *j) {
  ++counts.fj;
  current->jacobian(*t, x, j);
}
void ft_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *y) {
  ++counts.ft;
  if (current->ft) current->ft(*t, x, y); else std::fill(y, y + current->n, 0.0);
}

// Integrates from 0 to t_end as ivpStiff does: one engine call per step
// (F, FJ and FT counted), the last step shortened to land on t_end. The
// table follows eps as the entries' does unless one is given. Optionally
// the eps of each call is scaled by a function of the state, and the
// largest distance of x[0] from a known solution over the step points is
// kept.
struct Run {
  std::vector<double> x;  // empty: the integration failed
  Counts counts;
  double worst = 0;  // the largest |x[0] - solution(t)| over the step points
};
struct Extras {
  std::function<double(const std::vector<double> &x)> eps_factor;
  std::function<double(double t)> solution;
  const kiv::control::ErrorBased *policy = nullptr;  // nullptr: the engine's own
};
Run integrate(const Problem &pb, double eps, const kiv::rodas::Table *table = nullptr, const Extras &extras = {}) {
  current = &pb;
  counts = {};
  const kiv_int n = pb.n;
  std::vector<double> x = pb.x0, work(static_cast<size_t>(kiv_work_sstfn(n)));
  const kiv::rosenbrock::Problem problem{nullptr, f_cb, fj_cb, ft_cb, nullptr, nullptr};
  const kiv::rodas::Table &tab = table ? *table : kiv::rosenbrock::table_for(eps);
  double worst = 0;
  kiv::Run run{.t0 = 0, .h = pb.t_end / 100, .hmin = 1e-14, .hmax = pb.t_end};
  const kiv::End end = kiv::integrate(run, pb.t_end, [&](const double &hmin) {
    kiv_int status;
    const double call_eps = extras.eps_factor ? eps * extras.eps_factor(x) : eps;
    kiv::rosenbrock::step_under(extras.policy, tab, problem, n, hmin, run.hmax, call_eps, pb.p, x.data(), &run.t0,
                                &run.h, work.data(), &status);
    if (status == KIV_STATUS_OK && extras.solution) worst = std::max(worst, std::fabs(x[0] - extras.solution(run.t0)));
    return status;
  });
  if (end != kiv::End::reached) return {{}, counts, NAN};
  return {x, counts, worst};
}

double error_at_end(const std::vector<double> &x, const std::vector<double> &reference) {
  if (x.empty()) return NAN;
  double e = 0;
  for (size_t i = 0; i < x.size(); ++i)
    e = std::max(e, std::fabs(x[i] - reference[i]) / std::max(std::fabs(reference[i]), 1e-12));
  return e;
}

// A work-precision line: runs (error, evaluations) over a range of eps.
struct Point {
  double error, evaluations;
};
// The evaluations that reach `target`, read off the log-log line between
// the two runs (in order of error) that bracket it; NaN when no run gets
// there (bench/helpers/work_precision.m does the same for the timings).
double evaluations_at(std::vector<Point> line, double target) {
  std::erase_if(line, [](const Point &p) { return !(p.error > 0); });
  std::sort(line.begin(), line.end(), [](const Point &a, const Point &b) { return a.error > b.error; });
  const auto k = std::find_if(line.begin(), line.end(), [&](const Point &p) { return p.error <= target; });
  if (k == line.end()) return NAN;
  if (k == line.begin()) return k->evaluations;
  const Point &a = *(k - 1), &b = *k;
  const double w = (std::log(target) - std::log(a.error)) / (std::log(b.error) - std::log(a.error));
  return std::exp(std::log(a.evaluations) + w * (std::log(b.evaluations) - std::log(a.evaluations)));
}

std::string count_text(double v) {
  if (std::isnan(v)) return "not reached";
  char s[32];
  std::snprintf(s, sizeof s, "%.0f", v);
  return s;
}
std::string ratio_text(double numerator, double denominator) {
  if (std::isnan(numerator) || std::isnan(denominator)) return "-";
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", numerator / denominator);
  return s;
}

// The heat equation u_t = u_xx + g on (0, 1), u = (1 + x^2) cos t, on 100
// interior points: second differences are exact for a quadratic in x, so the
// semi-discrete solution is u itself at the points and the error at T is the
// time integration's alone. The boundary values cos t and 2 cos t move with
// t: the classic case of order reduction in Rosenbrock methods.
Problem heat() {
  constexpr int m = 100;
  const double dx = 1.0 / (m + 1), q = 1 / (dx * dx);
  auto u = [dx](int i, double t) { return (1 + (i * dx) * (i * dx)) * std::cos(t); };
  Problem pb{"heat equation, moving boundary values", "heat", m, 2, 1, {}, {}, {}, {}, {}};
  for (int i = 1; i <= m; ++i) pb.x0.push_back(u(i, 0));
  for (int i = 1; i <= m; ++i) pb.exact.push_back(u(i, 2));
  pb.f = [=](double t, const double *x, double *y) {
    for (int i = 1; i <= m; ++i) {
      const double left = i == 1 ? u(0, t) : x[i - 2], right = i == m ? u(m + 1, t) : x[i];
      const double xi = i * dx, g = -(1 + xi * xi) * std::sin(t) - 2 * std::cos(t);
      y[i - 1] = q * (left - 2 * x[i - 1] + right) + g;
    }
  };
  pb.jacobian = [=](double, const double *, double *j) {
    std::fill(j, j + m * m, 0.0);
    for (int i = 0; i < m; ++i) {
      j[i + m * i] = -2 * q;
      if (i > 0) j[i + m * (i - 1)] = q;
      if (i < m - 1) j[i + m * (i + 1)] = q;
    }
  };
  pb.ft = [=](double t, const double *, double *y) {
    for (int i = 1; i <= m; ++i) {
      const double xi = i * dx;
      y[i - 1] = -(1 + xi * xi) * std::cos(t) + 2 * std::sin(t);
    }
    y[0] += q * -std::sin(t);          // d/dt of the left boundary value cos t
    y[m - 1] += q * -2 * std::sin(t);  // and of the right one, 2 cos t
  };
  return pb;
}

// Problems VDPOL and HIRES of the test set for initial value problem solvers
// (Mazzia and Magherini) come with their reference solutions; Van der Pol
// with mu = 1000 to t = 2000 is VDPOL with x2 = y2 / 1000.
std::vector<Problem> problems() {
  std::vector<Problem> list;
  list.push_back({"Van der Pol, mu = 1000", "VdP mu = 1000", 2, 2000, 1, {2, 0},
                  [](double, const double *x, double *y) { kiv::test_set::van_der_pol(x, y); },
                  [](double, const double *x, double *j) { kiv::test_set::van_der_pol_jacobian(x, j); },
                  {}, {1.706167732170483, -0.8928097010247975e-3}});
  list.push_back({"Van der Pol, test set (epsilon = 1e-6)", "VdP test set", 2, 2, 1, {2, 0},
                  [](double, const double *x, double *y) {
                    y[0] = x[1];
                    y[1] = ((1 - x[0] * x[0]) * x[1] - x[0]) / 1e-6;
                  },
                  [](double, const double *x, double *j) {
                    j[0] = 0, j[1] = (-2 * x[0] * x[1] - 1) / 1e-6, j[2] = 1, j[3] = (1 - x[0] * x[0]) / 1e-6;
                  },
                  {}, {1.706167732170483, -0.8928097010247975}});
  list.push_back({"Robertson", "Robertson", 3, 40, 1e-3, {1, 0, 0},
                  [](double, const double *y, double *o) { kiv::test_set::robertson(y, o); },
                  [](double, const double *y, double *j) { kiv::test_set::robertson_jacobian(y, j); },
                  {}, {}});
  list.push_back({"HIRES", "HIRES", 8, 321.8122, 1e-3, {1, 0, 0, 0, 0, 0, 0, 0.0057},
                  [](double, const double *y, double *o) { kiv::test_set::hires(y, o); },
                  [](double, const double *y, double *j) { kiv::test_set::hires_jacobian(y, j); },
                  {}, {0.7371312573325668e-3, 0.1442485726316185e-3, 0.5888729740967575e-4, 0.1175651343283149e-2,
                       0.2386356198831331e-2, 0.6238968252742796e-2, 0.2849998395185769e-2, 0.2850001604814231e-2}});
  list.push_back({"stiff decay x' = -1e6 (x - cos t) - sin t", "stiff decay", 1, 10, 1, {1},
                  [](double t, const double *x, double *y) { y[0] = -1e6 * (x[0] - std::cos(t)) - std::sin(t); },
                  [](double, const double *, double *j) { j[0] = -1e6; },
                  [](double t, const double *, double *y) { y[0] = -1e6 * std::sin(t) - std::cos(t); },
                  {std::cos(10.0)}});
  list.push_back(heat());
  return list;
}

std::vector<double> reference_of(const Problem &pb) {
  return pb.exact.empty() ? integrate(pb, 1e-15, &kiv::rodas::rodasp).x : pb.exact;
}

// eps from 1e-3 to 1e-13 in steps of 10^(1/4): the work-precision lines.
std::vector<double> eps_range() {
  std::vector<double> list;
  for (int k = 12; k <= 52; ++k) list.push_back(std::pow(10.0, -k / 4.0));
  return list;
}

std::vector<Point> line_of(const Problem &pb, const std::vector<double> &reference, const kiv::rodas::Table *table) {
  std::vector<Point> line;
  for (double eps : eps_range()) {
    const Run r = integrate(pb, eps, table);
    line.push_back({error_at_end(r.x, reference), static_cast<double>(r.counts.all())});
  }
  return line;
}

void why_rodasp(const std::vector<Problem> &list) {
  std::printf("\n| problem | eps | RODASP: error at T | f evaluations | RODAS: error at T | f evaluations |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Problem &pb : list) {
    const std::vector<double> reference = reference_of(pb);
    for (double eps : {1e-4, 1e-6, 1e-8, 1e-10}) {
      const Run p = integrate(pb, eps, &kiv::rodas::rodasp);
      const Run r = integrate(pb, eps, &kiv::rodas::rodas);
      std::printf("| %s | %.0e | %.1e | %ld | %.1e | %ld |\n", pb.name.c_str(), eps, error_at_end(p.x, reference),
                  p.counts.f, error_at_end(r.x, reference), r.counts.f);
    }
  }
}

// For eps from 1e-6 to 1e-12 (quarter decades), Rodas5P's evaluations at
// that eps over RODASP's for the same error at T, problem by problem, and
// the largest eps at which Rodas5P is the cheaper on most of the problems.
void rodas5p_against_rodasp(const std::vector<Problem> &list) {
  std::vector<std::vector<Point>> four;
  std::vector<std::vector<double>> references;
  for (const Problem &pb : list) {
    references.push_back(reference_of(pb));
    four.push_back(line_of(pb, references.back(), &kiv::rodas::rodasp));
  }
  std::printf("\n| eps |");
  for (const Problem &pb : list) std::printf(" %s |", pb.label.c_str());
  std::printf(" Rodas5P cheaper on |\n|---|");
  for (size_t i = 0; i <= list.size(); ++i) std::printf("---|");
  std::printf("\n");
  double from = NAN;
  for (int k = 24; k <= 48; ++k) {
    const double eps = std::pow(10.0, -k / 4.0);
    int cheaper = 0;
    std::printf("| %.1e |", eps);
    for (size_t i = 0; i < list.size(); ++i) {
      const Run r = integrate(list[i], eps, &kiv::rodas::rodas5p);
      const double evaluations = static_cast<double>(r.counts.all());
      const double old = evaluations_at(four[i], error_at_end(r.x, references[i]));
      if (evaluations < old) ++cheaper;
      std::printf(" %s |", ratio_text(evaluations, old).c_str());
    }
    std::printf(" %d of %zu |\n", cheaper, list.size());
    if (2 * cheaper > static_cast<int>(list.size()) && std::isnan(from)) from = eps;
  }
  std::printf("\nThe largest eps at which Rodas5P is the cheaper on most problems: %.1e.\n", from);
}

void entries_against_rodasp(const std::vector<Problem> &list) {
  std::printf("\n| problem | eps | method | error at T | evaluations | RODASP alone, same error | ratio |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Problem &pb : list) {
    const std::vector<double> reference = reference_of(pb);
    const std::vector<Point> four = line_of(pb, reference, &kiv::rodas::rodasp);
    for (int k = 3; k <= 12; ++k) {
      const double eps = std::pow(10.0, -k);
      const Run r = integrate(pb, eps);
      const double error = error_at_end(r.x, reference);
      const double old = evaluations_at(four, error);
      const char *method = &kiv::rosenbrock::table_for(eps) == &kiv::rodas::rodas5p ? "Rodas5P" : "RODASP";
      std::printf("| %s | %.0e | %s | %.1e | %ld | %s | %s |\n", pb.name.c_str(), eps, method, error, r.counts.all(),
                  count_text(old).c_str(), ratio_text(static_cast<double>(r.counts.all()), old).c_str());
    }
  }
}

}  // namespace

const char *name_of(const kiv::rodas::Table &tab) { return &tab == &kiv::rodas::rodas5p ? "Rodas5P" : "RODASP"; }

// Per call one FJ and one FT; per try one F a stage (a try whose iteration
// matrix is singular evaluates nothing, which none of these problems meets),
// so the tries are the F evaluations over the stage count.
void tries_and_rejections(const std::vector<Problem> &list) {
  std::printf("\n| problem | eps | method | calls | tries | rejected | evaluations | error at T |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (const Problem &pb : list) {
    const std::vector<double> reference = reference_of(pb);
    for (double eps : {1e-6, 1e-8, 1e-10, 1e-12}) {
      for (const kiv::rodas::Table *tab : {&kiv::rodas::rodasp, &kiv::rodas::rodas5p}) {
        const Run r = integrate(pb, eps, tab);
        const long tries = r.counts.f / tab->stages;
        std::printf("| %s | %.0e | %s | %ld | %ld | %ld | %ld | %.1e |\n", pb.label.c_str(), eps, name_of(*tab),
                    r.counts.fj, tries, tries - r.counts.fj, r.counts.all(), error_at_end(r.x, reference));
      }
    }
  }
}

// The engine's measure of a new state's error: the largest component over
// the largest component of the state when that is at least P.
double measured(const std::vector<double> &error, const std::vector<double> &state, double p) {
  double e = 0, s = 0;
  for (size_t i = 0; i < error.size(); ++i) e = std::max(e, std::fabs(error[i])), s = std::max(s, std::fabs(state[i]));
  return s >= p ? e / s : e;
}

// One call from (t0, x0) with the step fixed at h (floor and cap at h).
struct OneStep {
  std::vector<double> x;
  bool accepted;
};
OneStep one_step(const Problem &pb, const kiv::rodas::Table &tab, std::vector<double> x, double t0, double h,
                 double eps) {
  current = &pb;
  const kiv_int n = pb.n;
  std::vector<double> work(static_cast<size_t>(kiv_work_sstfn(n)));
  const kiv::rosenbrock::Problem problem{nullptr, f_cb, fj_cb, ft_cb, nullptr, nullptr};
  kiv_int status;
  kiv::rosenbrock::step(tab, problem, n, h, h, eps, pb.p, x.data(), &t0, &h, work.data(), &status);
  return {x, status == KIV_STATUS_OK};
}

// The measure m the engine gives a try of size h: with the floor at h a call
// succeeds exactly when m <= eps, so bisecting on log eps finds m.
double measure_of_try(const Problem &pb, const kiv::rodas::Table &tab, const std::vector<double> &x0, double t0,
                      double h) {
  double lo = std::log(1e-30), hi = std::log(1e30);
  if (one_step(pb, tab, x0, t0, h, std::exp(lo)).accepted) return 0;
  for (int i = 0; i < 80; ++i) {
    const double mid = (lo + hi) / 2;
    (one_step(pb, tab, x0, t0, h, std::exp(mid)).accepted ? hi : lo) = mid;
  }
  return std::exp(hi);
}

// The estimate of one try (the measure m above) against the true error of
// its result in the same units, from a point of the solution: the exact
// solution for the stiff decay, 256 steps of Rodas5P for the others.
void estimate_against_local_error(const std::vector<Problem> &list) {
  struct Case {
    size_t problem;
    double t0;
    std::vector<double> steps;
  };
  const std::vector<Case> cases = {{4, 1.0, {0.1, 0.05, 0.025, 0.0125}},
                                   {1, 0.8, {1.6e-4, 8e-5, 4e-5, 2e-5}},
                                   {2, 14.0, {3.2, 1.6, 0.8, 0.4}}};
  std::printf("\n| problem | t0 | h | RODASP: estimate | true error | Rodas5P: estimate | true error |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Case &c : cases) {
    Problem pb = list[c.problem];
    const bool decay = c.problem == 4;
    pb.t_end = c.t0;
    const std::vector<double> x0 = decay ? std::vector<double>{std::cos(c.t0)} : integrate(pb, 1e-13, &kiv::rodas::rodas5p).x;
    for (double h : c.steps) {
      std::vector<double> truth = x0;
      if (decay) {
        truth = {std::cos(c.t0 + h)};
      } else {
        double t = c.t0;
        for (int i = 0; i < 256; ++i, t += h / 256) truth = one_step(pb, kiv::rodas::rodas5p, truth, t, h / 256, 1e300).x;
      }
      std::printf("| %s | %g | %g |", pb.label.c_str(), c.t0, h);
      for (const kiv::rodas::Table *tab : {&kiv::rodas::rodasp, &kiv::rodas::rodas5p}) {
        const std::vector<double> x1 = one_step(pb, *tab, x0, c.t0, h, 1e300).x;
        std::vector<double> error(x1.size());
        for (size_t i = 0; i < x1.size(); ++i) error[i] = x1[i] - truth[i];
        std::printf(" %.2e | %.2e |", measure_of_try(pb, *tab, x0, c.t0, h), measured(error, x1, pb.p));
      }
      std::printf("\n");
    }
  }
}

// The stiff decay's error at T is that of the last step alone (R(inf) = 0
// damps every earlier one) and that step is cut to land on T, so it
// scatters with eps; the largest error over the step points does not.
void stiff_decay_over_the_run(const std::vector<Problem> &list) {
  const Problem &pb = list[4];
  const Extras exact{{}, [](double t) { return std::cos(t); }, nullptr};
  std::vector<Point> four;
  for (double eps : eps_range()) {
    const Run r = integrate(pb, eps, &kiv::rodas::rodasp, exact);
    four.push_back({r.worst, static_cast<double>(r.counts.all())});
  }
  std::printf("\n| eps | Rodas5P: largest error | evaluations | RODASP, same largest error | ratio |\n");
  std::printf("|---|---|---|---|---|\n");
  for (int k = 24; k <= 48; k += 2) {
    const double eps = std::pow(10.0, -k / 4.0);
    const Run r = integrate(pb, eps, &kiv::rodas::rodas5p, exact);
    const double evaluations = static_cast<double>(r.counts.all()), old = evaluations_at(four, r.worst);
    std::printf("| %.1e | %.1e | %.0f | %s | %s |\n", eps, r.worst, evaluations, count_text(old).c_str(),
                ratio_text(evaluations, old).c_str());
  }
}

// The test-set Van der Pol with eps a thousand times smaller on the calls
// that start where the largest component exceeds 100 (the jumps, where the
// measure is relative to y2), or on all the others.
void van_der_pol_where_the_error_is_made(const std::vector<Problem> &list) {
  const Problem &pb = list[1];
  const std::vector<double> reference = reference_of(pb);
  auto largest = [](const std::vector<double> &x) { return std::max(std::fabs(x[0]), std::fabs(x[1])); };
  const Extras in_jumps{[&](const std::vector<double> &x) { return largest(x) > 100 ? 1e-3 : 1.0; }, {}, nullptr};
  const Extras elsewhere{[&](const std::vector<double> &x) { return largest(x) > 100 ? 1.0 : 1e-3; }, {}, nullptr};
  std::printf("\n| method | eps | eps / 1000 on the calls | error at T | evaluations |\n|---|---|---|---|---|\n");
  for (const auto &[tab, eps] : {std::pair{&kiv::rodas::rodasp, 1e-9}, std::pair{&kiv::rodas::rodas5p, 1e-10}}) {
    const std::pair<const char *, const Extras *> rows[] = {
        {"none", nullptr}, {"largest component above 100", &in_jumps}, {"largest component at most 100", &elsewhere}};
    for (const auto &[what, extras] : rows) {
      const Run r = extras ? integrate(pb, eps, tab, *extras) : integrate(pb, eps, tab);
      std::printf("| %s | %.0e | %s | %.1e | %ld |\n", name_of(*tab), eps, what, error_at_end(r.x, reference),
                  r.counts.all());
    }
  }
}

// The test-set Van der Pol with P = 1e10, so that every error is measured
// absolutely (the caller's choice): Rodas5P at eps against RODASP at the
// same error at T.
void van_der_pol_measured_absolutely(const std::vector<Problem> &list) {
  Problem pb = list[1];
  pb.p = 1e10;
  const std::vector<double> reference = reference_of(pb);
  const std::vector<Point> four = line_of(pb, reference, &kiv::rodas::rodasp);
  std::printf("\n| eps | Rodas5P: error at T | evaluations | RODASP, same error | ratio |\n|---|---|---|---|---|\n");
  for (int k = 24; k <= 48; k += 4) {
    const double eps = std::pow(10.0, -k / 4.0);
    const Run r = integrate(pb, eps, &kiv::rodas::rodas5p);
    const double evaluations = static_cast<double>(r.counts.all()), old = evaluations_at(four, error_at_end(r.x, reference));
    std::printf("| %.0e | %.1e | %.0f | %s | %s |\n", eps, error_at_end(r.x, reference), evaluations,
                count_text(old).c_str(), ratio_text(evaluations, old).c_str());
  }
}

// Robertson's error at T measured two ways: componentwise, as above, where
// y2 (about 1e-5 at T) counts relative to itself although the engine holds
// it only to eps times the largest component; and as the engine measures,
// the largest error over the largest component.
void robertson_by_two_measures(const std::vector<Problem> &list) {
  const Problem &pb = list[2];
  const std::vector<double> reference = reference_of(pb);
  auto relative_in = [&](const std::vector<double> &x, size_t i) {
    return std::fabs(x[i] - reference[i]) / std::fabs(reference[i]);
  };
  auto engine_like = [&](const std::vector<double> &x) -> double {
    if (x.empty()) return NAN;
    std::vector<double> error(x.size());
    for (size_t i = 0; i < x.size(); ++i) error[i] = x[i] - reference[i];
    return measured(error, reference, pb.p);
  };
  std::vector<Point> componentwise, normwise;
  for (double eps : eps_range()) {
    const Run r = integrate(pb, eps, &kiv::rodas::rodasp);
    componentwise.push_back({error_at_end(r.x, reference), static_cast<double>(r.counts.all())});
    normwise.push_back({engine_like(r.x), static_cast<double>(r.counts.all())});
  }
  std::printf("\n| eps | Rodas5P: y1, y2, y3 relative errors at T | componentwise ratio | as the engine measures | ratio |\n");
  std::printf("|---|---|---|---|---|\n");
  for (int k = 24; k <= 48; k += 2) {
    const double eps = std::pow(10.0, -k / 4.0);
    const Run r = integrate(pb, eps, &kiv::rodas::rodas5p);
    const double evaluations = static_cast<double>(r.counts.all());
    std::printf("| %.1e | %.1e, %.1e, %.1e | %s | %.1e | %s |\n", eps, relative_in(r.x, 0), relative_in(r.x, 1),
                relative_in(r.x, 2), ratio_text(evaluations, evaluations_at(componentwise, error_at_end(r.x, reference))).c_str(),
                engine_like(r.x), ratio_text(evaluations, evaluations_at(normwise, engine_like(r.x))).c_str());
  }
}

// Rodas5P under other control factors than the engine's: for each problem
// the geometric mean and the largest of the ratios (Rodas5P's evaluations
// at eps over RODASP's at the same error) for eps from 1e-7 to 1e-12, on the
// quarter-decade grid and on the grid halfway between, which shows how much
// of a difference is the scatter of single runs. The stiff decay is measured
// by its largest error over the run, the others by the error at T; a run
// more accurate than every RODASP run has no ratio and is left out.
void rodas5p_control_factors(const std::vector<Problem> &list) {
  using kiv::control::ErrorBased;
  auto with = [](double exponent, double safety, double shrink_least, double grow_least, double grow_most) {
    ErrorBased p = kiv::control::rosenbrock;
    p.exponent = exponent, p.safety = safety, p.shrink_least = shrink_least;
    p.grow_least = grow_least, p.grow_most = grow_most;
    return p;
  };
  const std::pair<const char *, ErrorBased> variants[] = {
      {"as the engine: 1/5, 0.9, [0.2, 0.9], [1, 5]", with(1.0 / 5, 0.9, 0.2, 1, 5)},
      {"exponent 1/4", with(1.0 / 4, 0.9, 0.2, 1, 5)},
      {"safety 0.8", with(1.0 / 5, 0.8, 0.2, 1, 5)},
      {"shrink to 0.1 at most", with(1.0 / 5, 0.9, 0.1, 1, 5)},
      {"growth up to 8", with(1.0 / 5, 0.9, 0.2, 1, 8)},
      {"first try accepted: [0.7, 5]", with(1.0 / 5, 0.9, 0.2, 0.7, 5)},
  };
  const Extras exact{{}, [](double t) { return std::cos(t); }, nullptr};
  auto error_of = [&](size_t i, const Run &r, const std::vector<double> &reference) {
    return i == 4 ? r.worst : error_at_end(r.x, reference);
  };
  std::vector<std::vector<double>> references;
  std::vector<std::vector<Point>> four;
  for (size_t i = 0; i < list.size(); ++i) {
    references.push_back(reference_of(list[i]));
    std::vector<Point> line;
    for (double eps : eps_range()) {
      const Run r = integrate(list[i], eps, &kiv::rodas::rodasp, exact);
      line.push_back({error_of(i, r, references[i]), static_cast<double>(r.counts.all())});
    }
    four.push_back(line);
  }
  std::printf("\n| Rodas5P's factors | eps grid |");
  for (const Problem &pb : list) std::printf(" %s |", pb.label.c_str());
  std::printf("\n|---|---|");
  for (size_t i = 0; i < list.size(); ++i) std::printf("---|");
  std::printf("\n");
  for (const auto &[name, policy] : variants) {
    for (double shift : {0.0, 0.5}) {
      std::printf("| %s | %s |", name, shift == 0 ? "quarter decades" : "halfway");
      for (size_t i = 0; i < list.size(); ++i) {
        double log_sum = 0, largest = 0;
        int count = 0;
        for (int k = 28; k <= 48; ++k) {
          const double eps = std::pow(10.0, -(k + shift) / 4.0);
          const Run r = integrate(list[i], eps, &kiv::rodas::rodas5p, {{}, exact.solution, &policy});
          const double ratio = r.counts.all() / evaluations_at(four[i], error_of(i, r, references[i]));
          if (std::isnan(ratio)) continue;  // more accurate than any RODASP run
          log_sum += std::log(ratio), largest = std::max(largest, ratio), ++count;
        }
        std::printf(" %.2f, %.2f |", std::exp(log_sum / count), largest);
      }
      std::printf("\n");
    }
  }
}

// With the argument "lines": the entries' work-precision line of each
// problem (eps from 1e-3 to 1e-13 in quarter decades), one run a line as
// label|eps|error at T|evaluations, for compare_lines.m to set the lines of
// two builds of the engine side by side.
void entries_lines(const std::vector<Problem> &list) {
  for (const Problem &pb : list) {
    const std::vector<double> reference = reference_of(pb);
    for (double eps : eps_range()) {
      const Run r = integrate(pb, eps);
      std::printf("%s|%.6g|%.6g|%ld\n", pb.label.c_str(), eps, error_at_end(r.x, reference), r.counts.all());
    }
  }
}

int main(int argc, char **argv) {
  const std::vector<Problem> list = problems();
  if (argc > 1 && std::string(argv[1]) == "lines") {
    entries_lines(list);
    return 0;
  }
  why_rodasp(list);
  rodas5p_against_rodasp(list);
  entries_against_rodasp(list);
  tries_and_rejections(list);
  estimate_against_local_error(list);
  stiff_decay_over_the_run(list);
  van_der_pol_where_the_error_is_made(list);
  van_der_pol_measured_absolutely(list);
  robertson_by_two_measures(list);
  rodas5p_control_factors(list);
  return 0;
}
