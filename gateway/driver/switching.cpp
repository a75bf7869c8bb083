// SPDX-License-Identifier: BSD-3-Clause
// The switching policy and the choice at the start (switching.h).
#include "switching.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ivp::driver::switching {

const char *name(Method m) { return m == Method::stiff ? "stiff (Rosenbrock)" : "non-stiff (explicit pair)"; }

Policy::Policy(Method start, const Costs &costs, const Thresholds &thresholds)
    : costs_(costs), th_(thresholds), method_(start), min_steps_(thresholds.min_steps) {}

Decision Policy::to(Method m, const char *format, double a, double b, double c) {
  Decision d{m, true, {}};
  std::snprintf(d.reason, sizeof d.reason, format, a, b, c);
  if (m == Method::nonstiff) min_steps_ = std::min(th_.min_steps_cap, min_steps_ * th_.min_steps_growth);
  method_ = m;
  if (m == Method::stiff) last_stiff_h_ = 0;
  steps_in_method_ = 0;
  flagged_ = unflagged_run_ = back_run_ = 0;
  ++switches_;
  return d;
}

Decision Policy::forced(Method m, const char *reason) {
  Decision d = to(m, "", 0, 0, 0);
  std::snprintf(d.reason, sizeof d.reason, "%s", reason);
  return d;
}

Decision Policy::after(const Step &s) {
  ++steps_in_method_;
  const bool settled = steps_in_method_ >= min_steps_;
  const double boundary = costs_.boundary;
  if (method_ == Method::nonstiff) {
    if (s.h_lambda >= th_.stiff_fraction * boundary) {
      ++flagged_;
      unflagged_run_ = 0;
    } else if (++unflagged_run_ >= th_.forgive) {
      flagged_ = 0;
    }
    if (flagged_ < th_.stiff_steps || !settled) return {method_};
    const double stiff_h = s.stiff_h > 0 ? s.stiff_h : last_stiff_h_;
    if (stiff_h <= 0)
      return to(Method::stiff,
                "%.0f steps at the explicit pair's stability boundary (h|lambda| %.3g of %.3g); no stiff step "
                "known yet",
                flagged_, s.h_lambda, boundary);
    // Calls per unit time: the pair's at its step, the stiff method's at its own.
    const double ratio = (costs_.nonstiff_calls / s.h) / (costs_.stiff_calls / stiff_h);
    if (ratio < th_.pay_margin) return {method_};
    return to(Method::stiff,
              "%.0f steps at the explicit pair's stability boundary; the stiff step %.3g times longer, "
              "%.3g times cheaper per unit time",
              flagged_, stiff_h / s.h, ratio);
  }
  last_stiff_h_ = std::fmax(last_stiff_h_, s.h);
  // The pair here: stable with margin at the same step, or cheaper at its stable step.
  const bool stable = s.h_lambda <= th_.back_fraction * boundary;
  const double pair_h = s.h_lambda > 0 ? std::min(s.h, th_.stiff_fraction * boundary * s.h / s.h_lambda) : s.h;
  const double ratio = (costs_.stiff_calls / s.h) / (costs_.nonstiff_calls / pair_h);
  back_run_ = stable || ratio >= th_.pay_margin ? back_run_ + 1 : 0;
  if (back_run_ < th_.back_steps || !settled) return {method_};
  if (stable)
    return to(Method::nonstiff,
              "%.0f stiff steps with h rho(J) %.3g, inside the explicit pair's stability region (boundary "
              "%.3g)",
              back_run_, s.h_lambda, boundary);
  return to(Method::nonstiff,
            "%.0f stiff steps that do not pay: the explicit pair %.3g times cheaper per unit time at its "
            "stable step (h rho(J) %.3g)",
            back_run_, ratio, s.h_lambda);
}

namespace {

// The calls of F the pair's stability-forced steps cost over the span, per
// rho span, against the stiff method's accuracy-limited steps.
double cost_per_rho_span(const Start &start, const Costs &costs, const Thresholds &th) {
  const double accuracy = th.accuracy_steps_scale * std::pow(std::max(start.rtol, 1e-14), -0.2);
  return costs.nonstiff_calls / (costs.boundary * accuracy * costs.stiff_calls);
}

}  // namespace

double stiff_rho_span(const Start &start, const Costs &costs, const Thresholds &th) {
  return th.start_margin / cost_per_rho_span(start, costs, th);
}

StartChoice choose_start(const Start &start, const Costs &costs, const Thresholds &th) {
  StartChoice c{Method::nonstiff};
  auto say = [&](const char *format, double a, double b) { std::snprintf(c.reason, sizeof c.reason, format, a, b); };
  if (start.rho_span >= 0) {
    const double ratio = start.rho_span * cost_per_rho_span(start, costs, th);
    if (ratio >= th.start_margin) {
      c.method = Method::stiff;
      say("rho(J) times the span %.3g: stability alone would cost the explicit pair %.3g times the calls of the "
          "stiff method",
          start.rho_span, ratio);
    } else if (start.growing_span > start.rho_span) {
      say("rho(J) times the span %.3g, with a mode growing at %.3g of its rate or more: an encounter, not "
          "stiffness",
          start.growing_span, th.growth_fraction);
    } else {
      say("rho(J) times the span %.3g: the explicit pair's stable steps cost %.3g of the stiff method's calls",
          start.rho_span, ratio);
    }
  } else if (start.jacobian || start.pattern) {
    c.method = Method::stiff;
    std::snprintf(c.reason, sizeof c.reason, "a %s was given (N = %lld)", start.jacobian ? "Jacobian" : "JPattern",
                  static_cast<long long>(start.n));
  } else {
    std::snprintf(c.reason, sizeof c.reason, "no Jacobian, no JPattern, no look at the problem (N = %lld)",
                  static_cast<long long>(start.n));
  }
  c.sparse = c.method == Method::stiff && start.pattern && start.n >= th.sparse_from;
  return c;
}

double spectral_radius(const std::function<void(const double *x, double *fx)> &f, std::size_t n,
                       const double *x0, const double *f0, int iterations, double *scratch,
                       double *direction) {
  double *v = scratch, *xp = scratch + n, *fp = scratch + 2 * n;
  auto norm = [&](const double *w) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += w[i] * w[i];
    return std::sqrt(s);
  };
  // A start with every component nonzero and of no simple pattern (the
  // fractional parts of multiples of the golden ratio).
  for (std::size_t i = 0; i < n; ++i) {
    const double g = static_cast<double>(i + 1) * 0.6180339887498949;
    v[i] = 0.25 + (g - std::floor(g));
  }
  double nv = norm(v);
  for (std::size_t i = 0; i < n; ++i) v[i] /= nv;
  const double d = std::sqrt(std::numeric_limits<double>::epsilon()) * std::max(1.0, norm(x0));
  double last = 0, before = 0;
  for (int k = 0; k < iterations; ++k) {
    for (std::size_t i = 0; i < n; ++i) xp[i] = x0[i] + d * v[i];
    f(xp, fp);
    for (std::size_t i = 0; i < n; ++i) v[i] = (fp[i] - f0[i]) / d;
    nv = norm(v);
    before = k == 0 ? nv : last;
    last = nv;
    if (nv == 0 || !std::isfinite(nv)) return nv;
    for (std::size_t i = 0; i < n; ++i) v[i] /= nv;
  }
  if (direction)
    for (std::size_t i = 0; i < n; ++i) direction[i] = v[i];
  return std::sqrt(last * before);
}

double growth_rate(const std::function<void(const double *x, double *fx)> &f, std::size_t n, const double *x0,
                   const double *f0, double rho, int iterations, double *scratch) {
  // G(x) = F(x) + rho (x - x0): G(x0) = F(x0), and G's difference products
  // are (J + rho I) v.
  auto g = [&](const double *x, double *gx) {
    f(x, gx);
    for (std::size_t i = 0; i < n; ++i) gx[i] += rho * (x[i] - x0[i]);
  };
  return spectral_radius(g, n, x0, f0, iterations, scratch) - rho;
}

}  // namespace ivp::driver::switching
