// SPDX-License-Identifier: BSD-3-Clause
// [x_end, stats, Y, t_steps, X_steps, S] = rk_pair(method, 'F', tspan, x0, rtol, atol, h0, grid, hmax)
// integrates x' = F(t, x) from tspan(1) to tspan(2) with one of the engine's
// embedded pairs ('SRKTS5', 'SRKDP8' or 'SRKVN9'): a plain loop over the entry (the
// last step cut to land on tspan(2)), from the step h0, or for h0 = 0 from
// the starting step of Hairer, Norsett and Wanner (Solving ODE I, II.4), as
// ode45 chooses its own (one call of F more; F at the start goes to the
// engine as its first-same-as-last derivative), the continuous extension evaluated at
// the times of grid (increasing, inside tspan) as the steps pass them (the
// extension's own stages only for the steps that hold a grid time). stats =
// [steps, rejected tries, F calls of the steps (and of the starting step),
// F calls of the extension].
// t_steps and X_steps hold the step ends (columns); S the stiffness
// detection after each step (kiv_stiffness_<pair>), a column a step: the
// step taken, its h |lambda| estimate, the pair's stability boundary. hmax (optional) caps
// the steps (a reference whose extension error is negligible). F is called by name
// through mexCallMATLAB with the same argument arrays refilled in place.
// For the benchmarks of bench/pairs only: no checks beyond what keeps it safe.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kiv_engine.h"
#include "mex.h"

namespace {

struct Context {
  kiv_int pass = 0;  // first: the engine hands its address to F
  char name[256];
  mxArray *args[2];
  std::size_t n;
  long calls = 0;
};

void rhs(kiv_int *pass, const kiv_int *, const double *t, const double *x, double *out) {
  Context &c = *reinterpret_cast<Context *>(pass);
  ++c.calls;
  *mxGetPr(c.args[0]) = *t;
  std::memcpy(mxGetPr(c.args[1]), x, c.n * sizeof(double));
  mxArray *result = nullptr;
  mexCallMATLAB(1, &result, 2, c.args, c.name);
  if (!result || !mxIsDouble(result) || mxGetNumberOfElements(result) != c.n)
    mexErrMsgTxt("rk_pair: F must return a column of N reals");
  std::memcpy(out, mxGetPr(result), c.n * sizeof(double));
  mxDestroyArray(result);
}

using Entry = void(kiv_int *, kiv_fn_tx *, const kiv_int *, const double *, const double *, const double *,
                   const double *, double *, double *, double *, kiv_int *, double *, kiv_int *);
using Stiffness = void(const kiv_int *, const double *, const double *, const double *, double *, double *);

// What the loop needs of a pair: its functions, where it keeps F(T0, X),
// the order of its step, the calls of a try and after an accepted step.
struct Pair {
  const char *name;
  Entry *entry;
  int64_t (*work)(int64_t);
  void (*extend)(kiv_int *, kiv_fn_tx *, const kiv_int *, double *);  // null: none
  void (*dense)(const kiv_int *, const double *, const double *, double *, double *);
  Stiffness *stiffness;
  int fsal_slot, order, per_try, on_accept;
};

const Pair pairs[] = {
    {"SRKTS5", SRKTS5, kiv_work_srkts5, nullptr, kiv_dense_srkts5, kiv_stiffness_srkts5, 6, 5, 6, 0},
    {"SRKDP8", SRKDP8, kiv_work_srkdp8, kiv_extend_srkdp8, kiv_dense_srkdp8, kiv_stiffness_srkdp8, 12, 8, 11, 1},
    {"SRKVN9", SRKVN9, kiv_work_srkvn9, kiv_extend_srkvn9, kiv_dense_srkvn9, kiv_stiffness_srkvn9, 16, 9, 15, 1},
};

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs < 8 || nrhs > 9 || !mxIsChar(prhs[0]) || !mxIsChar(prhs[1]))
    mexErrMsgTxt("rk_pair(method, 'F', tspan, x0, rtol, atol, h0, grid)");
  char method[16];
  mxGetString(prhs[0], method, sizeof method);
  const Pair *pair = nullptr;
  for (const Pair &p : pairs)
    if (std::string(method) == p.name) pair = &p;
  if (!pair) mexErrMsgTxt("rk_pair: method SRKTS5, SRKDP8 or SRKVN9");
  Context c;
  mxGetString(prhs[1], c.name, sizeof c.name);
  const double *tspan = mxGetPr(prhs[2]);
  c.n = mxGetNumberOfElements(prhs[3]);
  const kiv_int n = static_cast<kiv_int>(c.n);
  std::vector<double> x(mxGetPr(prhs[3]), mxGetPr(prhs[3]) + c.n);
  const double rtol = mxGetScalar(prhs[4]);
  std::vector<double> atol(c.n, mxGetScalar(prhs[5]));
  if (mxGetNumberOfElements(prhs[5]) == c.n) atol.assign(mxGetPr(prhs[5]), mxGetPr(prhs[5]) + c.n);
  double h = mxGetScalar(prhs[6]);
  const double *grid = mxGetPr(prhs[7]);
  const std::size_t points = mxGetNumberOfElements(prhs[7]);

  c.args[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
  c.args[1] = mxCreateDoubleMatrix(c.n, 1, mxREAL);
  std::vector<double> work(static_cast<std::size_t>(pair->work(n)));
  plhs[2] = mxCreateDoubleMatrix(c.n, points, mxREAL);
  double *y = mxGetPr(plhs[2]);
  std::vector<double> t_steps{tspan[0]}, x_steps(x), stiffness;

  double t = tspan[0];
  const double end = tspan[1], hmin = 0, hmax = nrhs > 8 ? mxGetScalar(prhs[8]) : std::fabs(end - t);
  kiv_int fsal = 0, status = 0;
  if (h == 0) {
    // d0 = |x0|, d1 = |f0|, d2 = |f(x0 + h0 f0) - f0| / h0 in the tolerances'
    // RMS norm; h = min(100 h0, (0.01 / max(d1, d2))^(1/(q+1))).
    double *f0 = work.data() + static_cast<std::ptrdiff_t>(pair->fsal_slot) * n;
    rhs(&c.pass, &n, &t, x.data(), f0);
    fsal = 1;
    auto norm = [&](const double *v) {
      double s2 = 0;
      for (std::size_t i = 0; i < c.n; ++i) {
        const double w = v[i] / (atol[i] + rtol * std::fabs(x[i]));
        s2 += w * w;
      }
      return std::sqrt(s2 / c.n);
    };
    const double d0 = norm(x.data()), d1 = norm(f0);
    const double h0 = d0 < 1e-5 || d1 < 1e-5 ? 1e-6 : 0.01 * d0 / d1;
    std::vector<double> x1(c.n), f1(c.n);
    for (std::size_t i = 0; i < c.n; ++i) x1[i] = x[i] + h0 * f0[i];
    const double t1 = t + h0;
    rhs(&c.pass, &n, &t1, x1.data(), f1.data());
    for (std::size_t i = 0; i < c.n; ++i) f1[i] -= f0[i];
    const double d2 = norm(f1.data()) / h0;
    const double q1 = pair->order;
    const double h1 = std::max(d1, d2) <= 1e-15 ? std::max(1e-6, h0 * 1e-3) : std::pow(0.01 / std::max(d1, d2), 1 / q1);
    h = std::min({100 * h0, h1, hmax});
  }
  long steps = 0, tries_rejected = 0, extension_calls = 0;
  const bool started_with_f = fsal != 0;
  std::size_t next = 0;
  while (next < points && grid[next] <= t) {  // grid times at the start
    std::memcpy(y + next * c.n, x.data(), c.n * sizeof(double));
    ++next;
  }
  while (t < end) {
    const bool cut = t + h >= end;
    double step = cut ? end - t : h;
    const double t_old = t;
    const long before = c.calls;
    pair->entry(&c.pass, rhs, &n, &hmin, &hmax, &rtol, atol.data(), x.data(), &t, &step, &fsal, work.data(),
                &status);
    if (status != KIV_STATUS_OK) mexErrMsgTxt("rk_pair: a step failed");
    const long calls = c.calls - before - (steps == 0 && !started_with_f ? 1 : 0) - pair->on_accept;
    tries_rejected += calls / pair->per_try - 1;
    ++steps;
    if (cut && t >= end) t = end;
    h = step;
    if (next < points && grid[next] <= t) {
      if (pair->extend) {
        const long e = c.calls;
        pair->extend(&c.pass, rhs, &n, work.data());
        extension_calls += c.calls - e;
      }
      const double taken = work[work.size() - 1];
      for (; next < points && grid[next] <= t; ++next) {
        const double theta = std::min(1.0, (grid[next] - t_old) / taken);
        pair->dense(&n, &theta, work.data(), y + next * c.n, nullptr);
      }
    }
    t_steps.push_back(t);
    x_steps.insert(x_steps.end(), x.begin(), x.end());
    if (nlhs > 5) {
      double h_lambda = 0, boundary = 0;
      pair->stiffness(&n, &rtol, atol.data(), work.data(), &h_lambda, &boundary);
      stiffness.insert(stiffness.end(), {work[work.size() - 1], h_lambda, boundary});
    }
  }
  mxDestroyArray(c.args[1]);
  mxDestroyArray(c.args[0]);

  plhs[0] = mxCreateDoubleMatrix(c.n, 1, mxREAL);
  std::memcpy(mxGetPr(plhs[0]), x.data(), c.n * sizeof(double));
  if (nlhs > 1) {
    plhs[1] = mxCreateDoubleMatrix(1, 4, mxREAL);
    double *s = mxGetPr(plhs[1]);
    s[0] = steps;
    s[1] = tries_rejected;
    s[2] = c.calls - extension_calls;
    s[3] = extension_calls;
  }
  if (nlhs > 3) {
    plhs[3] = mxCreateDoubleMatrix(1, t_steps.size(), mxREAL);
    std::memcpy(mxGetPr(plhs[3]), t_steps.data(), t_steps.size() * sizeof(double));
  }
  if (nlhs > 4) {
    plhs[4] = mxCreateDoubleMatrix(c.n, t_steps.size(), mxREAL);
    std::memcpy(mxGetPr(plhs[4]), x_steps.data(), x_steps.size() * sizeof(double));
  }
  if (nlhs > 5) {
    plhs[5] = mxCreateDoubleMatrix(3, stiffness.size() / 3, mxREAL);
    std::memcpy(mxGetPr(plhs[5]), stiffness.data(), stiffness.size() * sizeof(double));
  }
}
