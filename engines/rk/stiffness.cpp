// SPDX-License-Identifier: BSD-3-Clause
// Stiffness detection for the embedded pairs (SRKTS5, SRKDP8, SRKVN9) from the work
// array a call leaves: Hairer's estimate of h |lambda| and the pair's
// stability boundary on the negative real axis.
//
// Each pair evaluates f twice at the step's end t + h: at the argument Y1 of
// its last stage with c = 1 (stage 6 of Tsitouras's pair, stage 12 of
// Dormand and Prince's, 16 of Verner's) and at the new state Y2 (the
// first-same-as-last stage, 7, 13 and 17). Then ||K2 - K1|| / ||Y2 - Y1|| estimates the largest
// |lambda| of the Jacobian between them (Hairer and Wanner, Solving Ordinary
// Differential Equations II, section IV.2, "Automatic stiffness detection").
// Y2 - Y1 = h sum_l (b_l - a_(s,l)) K_l is formed from the stages and those
// weights' differences rather than as the difference of two states, which
// would cancel. Both differences are measured in the tolerances' units, as
// the step's error is (the eigenvalues are those of the scaled Jacobian):
// unscaled, the slow components' differences hide a fast one of small size
// (Robertson's x2, 1e-5 of x1: SRKTS5's estimate fell to 0.4 of h rho(J) at
// RelTol 1e-9).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "dormand_prince8.h"
#include "kiv_engine.h"
#include "pairs.h"
#include "tsitouras.h"
#include "verner9.h"

namespace {

using namespace kiv;

// The stability polynomial R(z) = sum_k g_k z^k of an explicit table:
// g_0 = 1, g_k = b' A^(k-1) 1 (Hairer and Wanner II, IV.2).
template <int S, class Coupling>
constexpr std::array<double, S + 1> stability_polynomial(Coupling a, const double (&b)[S]) {
  std::array<double, S + 1> g{};
  std::array<double, S> v{};
  for (auto &x : v) x = 1;
  g[0] = 1;
  for (int k = 1; k <= S; ++k) {
    double gk = 0;
    for (int i = 0; i < S; ++i) gk += b[i] * v[i];
    g[k] = gk;
    std::array<double, S> w{};
    for (int i = 0; i < S; ++i)
      for (int l = 0; l < i; ++l) w[i] += a(i, l) * v[l];
    v = w;
  }
  return g;
}

template <std::size_t M>
constexpr double evaluate(const std::array<double, M> &g, double z) {
  double r = 0;
  for (std::size_t k = M; k-- > 0;) r = r * z + g[k];
  return r;
}

constexpr double magnitude(double x) { return x < 0 ? -x : x; }

// The first s > 0 where |R(-s)| reaches 1: a scan in steps of 1/64 (|R| < 1
// just left of 0 for any consistent method), then bisection to the last bit.
template <std::size_t M>
constexpr double real_boundary(const std::array<double, M> &g) {
  double below = 0, above = 0;
  for (int k = 1; k <= 64 * 64; ++k) {
    const double s = k / 64.0;
    if (magnitude(evaluate(g, -s)) > 1) {
      above = s;
      break;
    }
    below = s;
  }
  if (above == 0) return below;
  for (int i = 0; i < 80; ++i) {
    const double mid = below + (above - below) / 2;
    if (mid == below || mid == above) break;
    (magnitude(evaluate(g, -mid)) > 1 ? above : below) = mid;
  }
  return below;
}

namespace ts5 = kiv::tsitouras;
namespace dp8 = kiv::dormand_prince8;
namespace vn9 = kiv::verner9;

constexpr auto ts5_polynomial =
    stability_polynomial<ts5::stages>([](int i, int l) { return ts5::a[i][l]; }, ts5::b);
constexpr auto dp8_polynomial =
    stability_polynomial<dp8::stages>([](int i, int l) { return dp8::a[i][l]; }, dp8::b);
constexpr double ts5_boundary = real_boundary(ts5_polynomial);
constexpr double dp8_boundary = real_boundary(dp8_polynomial);
constexpr auto vn9_polynomial =
    stability_polynomial<vn9::stages>([](int i, int l) { return vn9::a[i][l]; }, vn9::b);
constexpr double vn9_boundary = real_boundary(vn9_polynomial);

// Where each pair keeps what the estimate needs (kiv_engine.h): the stages
// K1.. from slot 1, the step's start and size after `slots` slots.
struct Layout {
  int slots;
  int start, state;  // 0-based slots of X at the start and of the new state
  int previous;  // 0-based stage of the last stage at c = 1 before the new state's
  int last;      // 0-based stage of f at the new state
};
constexpr Layout ts5_layout{10, 9, 7, 5, 6};
constexpr Layout dp8_layout{27, 19, 16, 11, 12};
constexpr Layout vn9_layout{33, 23, 21, 15, 16};

static_assert(ts5::c[ts5_layout.previous] == 1.0 && ts5::c[ts5_layout.last] == 1.0);
static_assert(dp8::c[dp8_layout.previous] == 1.0 && dp8::c[dp8_layout.last] == 1.0);
static_assert(vn9::c[vn9_layout.previous] == 1.0 && vn9::c[vn9_layout.last] == 1.0);

// sqrt(sum x_i^2) without overflow or underflow in the squares.
struct Norm2 {
  double scale = 0, ssq = 1;
  void add(double x) {
    const double a = std::fabs(x);
    if (a == 0) return;
    if (a > scale) {
      ssq = 1 + ssq * (scale / a) * (scale / a);
      scale = a;
    } else {
      ssq += (a / scale) * (a / scale);
    }
  }
  double value() const { return scale * std::sqrt(ssq); }
};

// ||K_last - K_previous|| / ||sum_l w_l K_l||, w_l = b_l - a_(previous,l):
// h ||dK|| / ||dY|| with h cancelled, each component divided by
// atol_i + rtol max(|x0_i|, |x1_i|) when atol is given. 0 when the work
// array holds no step or the two arguments do not differ.
template <int S, class Coupling>
double estimate(const kiv_int &n, const double *rtol, const double *atol, const double *work,
                const Layout &layout, Coupling a, const double (&b)[S]) {
  if (n < 1 || pairs::slot(work, n, layout.slots)[1] == 0) return 0;
  std::array<double, S> w{};
  for (int l = 0; l < S; ++l) w[l] = b[l] - (l < layout.previous ? a(layout.previous, l) : 0.0);
  Norm2 dk, dy;
  const double *k_previous = pairs::slot(work, n, layout.previous);
  const double *k_last = pairs::slot(work, n, layout.last);
  const double *x0 = pairs::slot(work, n, layout.start), *x1 = pairs::slot(work, n, layout.state);
  for (kiv_int i = 0; i < n; ++i) {
    double d = 0;
    for (int l = 0; l < S; ++l)
      if (w[l] != 0) d += w[l] * pairs::slot(work, n, l)[i];
    double scale = 1;
    if (atol) scale = atol[i] + *rtol * std::max(std::fabs(x0[i]), std::fabs(x1[i]));
    if (!(scale > 0)) continue;  // a component measured exactly does not take part
    dk.add((k_last[i] - k_previous[i]) / scale);
    dy.add(d / scale);
  }
  const double den = dy.value();
  return den == 0 ? 0 : dk.value() / den;
}

}  // namespace

extern "C" void kiv_stiffness_srkts5(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                                     double *h_lambda, double *boundary) {
  if (boundary) *boundary = ts5_boundary;
  if (h_lambda)
    *h_lambda = estimate<ts5::stages>(*n, rtol, atol, work, ts5_layout, [](int i, int l) { return ts5::a[i][l]; },
                                      ts5::b);
}

extern "C" void kiv_stiffness_srkdp8(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                                     double *h_lambda, double *boundary) {
  if (boundary) *boundary = dp8_boundary;
  if (h_lambda)
    *h_lambda = estimate<dp8::stages>(*n, rtol, atol, work, dp8_layout, [](int i, int l) { return dp8::a[i][l]; },
                                      dp8::b);
}

extern "C" void kiv_stiffness_srkvn9(const kiv_int *n, const double *rtol, const double *atol, const double *work,
                                     double *h_lambda, double *boundary) {
  if (boundary) *boundary = vn9_boundary;
  if (h_lambda)
    *h_lambda = estimate<vn9::stages>(*n, rtol, atol, work, vn9_layout, [](int i, int l) { return vn9::a[i][l]; },
                                      vn9::b);
}
