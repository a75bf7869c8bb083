// SPDX-License-Identifier: BSD-3-Clause
// E = matexp_mex(A): the exponential engine's matrix exponential, for the
// benchmarks. [E, R] = matexp_mex(A, 'reference'): exp(A) in long double, a
// reference far beyond double precision, as E rounded to double and the
// remainder R of that rounding (so that an error can be measured as
// (X - E) - R below a unit of roundoff): for 2-by-2 A from its closed form,
// for triangular A with well separated diagonal entries by Parlett's
// recurrence, else by a Taylor series with scaling and squaring (moderate A).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "matrix_exp.h"
#include "mex.h"

namespace {

using Exact = std::vector<long double>;  // column by column

// exp([a b; c d]) = e^mu (cosh(q) I + sinh(q)/q (A - mu I)), mu = (a + d)/2,
// q^2 = ((a - d)/2)^2 + bc, with cos and sin of |q| for q^2 < 0.
Exact reference_2x2(const double *a) {
  const long double mu = (static_cast<long double>(a[0]) + a[3]) / 2;
  const long double delta = (static_cast<long double>(a[0]) - a[3]) / 2;
  const long double q2 = delta * delta + static_cast<long double>(a[2]) * a[1];
  long double c = 1, s = 1;
  if (q2 > 0) {
    const long double q = std::sqrt(q2);
    c = std::cosh(q);
    s = std::sinh(q) / q;
  } else if (q2 < 0) {
    const long double w = std::sqrt(-q2);
    c = std::cos(w);
    s = std::sin(w) / w;
  }
  const long double m = std::exp(mu);
  return {m * (c + s * delta), m * s * a[1], m * s * a[2], m * (c - s * delta)};
}

// exp(T) for a triangular T by Parlett's recurrence (from exp(T) T =
// T exp(T)); empty where T is not triangular or two diagonal entries are
// closer than 0.1, which the recurrence would divide by.
Exact reference_triangular(std::size_t n, const double *a) {
  bool upper = true, lower = true;
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) {
      if (i > j && a[i + j * n] != 0) upper = false;
      if (i < j && a[i + j * n] != 0) lower = false;
    }
  if (!upper && !lower) return {};
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (std::fabs(a[i + i * n] - a[j + j * n]) < 0.1) return {};
  Exact t(n * n), f(n * n, 0.0L);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) t[i + j * n] = upper ? a[i + j * n] : a[j + i * n];
  for (std::size_t i = 0; i < n; ++i) f[i + i * n] = std::exp(t[i + i * n]);
  for (std::size_t p = 1; p < n; ++p)
    for (std::size_t i = 0; i + p < n; ++i) {
      const std::size_t j = i + p;
      long double sum = t[i + j * n] * (f[j + j * n] - f[i + i * n]);
      for (std::size_t k = i + 1; k < j; ++k)
        sum += t[i + k * n] * f[k + j * n] - f[i + k * n] * t[k + j * n];
      f[i + j * n] = sum / (t[j + j * n] - t[i + i * n]);
    }
  if (upper) return f;
  Exact e(n * n);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) e[i + j * n] = f[j + i * n];
  return e;
}

// Taylor series of 2^-k A, then k squarings.
Exact reference_taylor(std::size_t n, const double *a) {
  double norm = 0;
  for (std::size_t j = 0; j < n; ++j) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += std::fabs(a[i + j * n]);
    norm = std::max(norm, s);
  }
  const int k = std::max(0, static_cast<int>(std::ceil(std::log2(norm + 1))) + 4);
  Exact s(n * n), term(n * n), sum(n * n), next(n * n);
  for (std::size_t i = 0; i < n * n; ++i) s[i] = std::ldexp(static_cast<long double>(a[i]), -k);
  for (std::size_t i = 0; i < n * n; ++i) term[i] = sum[i] = (i % (n + 1) == 0) ? 1 : 0;
  for (int j = 1; j < 40; ++j) {
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) {
        long double v = 0;
        for (std::size_t q = 0; q < n; ++q) v += term[r + q * n] * s[q + c * n];
        next[r + c * n] = v / j;
      }
    term.swap(next);
    for (std::size_t i = 0; i < n * n; ++i) sum[i] += term[i];
  }
  for (int q = 0; q < k; ++q) {
    for (std::size_t c = 0; c < n; ++c)
      for (std::size_t r = 0; r < n; ++r) {
        long double v = 0;
        for (std::size_t m = 0; m < n; ++m) v += sum[r + m * n] * sum[m + c * n];
        next[r + c * n] = v;
      }
    sum.swap(next);
  }
  return sum;
}

Exact reference(std::size_t n, const double *a) {
  if (n == 2 && a[1] != 0 && a[2] != 0) return reference_2x2(a);
  Exact e = reference_triangular(n, a);
  return e.empty() ? reference_taylor(n, a) : e;
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs < 1 || !mxIsDouble(prhs[0]) || mxIsSparse(prhs[0]) || mxGetM(prhs[0]) != mxGetN(prhs[0]))
    mexErrMsgTxt("matexp_mex(A) takes a full square double matrix");
  const std::size_t n = mxGetM(prhs[0]);
  plhs[0] = mxCreateDoubleMatrix(n, n, mxREAL);
  if (nrhs > 1) {
    const Exact e = reference(n, mxGetPr(prhs[0]));
    double *rounded = mxGetPr(plhs[0]);
    for (std::size_t i = 0; i < n * n; ++i) rounded[i] = static_cast<double>(e[i]);
    if (nlhs > 1) {
      plhs[1] = mxCreateDoubleMatrix(n, n, mxREAL);
      double *remainder = mxGetPr(plhs[1]);
      for (std::size_t i = 0; i < n * n; ++i) remainder[i] = static_cast<double>(e[i] - rounded[i]);
    }
    return;
  }
  const kiv_int nk = static_cast<kiv_int>(n);
  const double tol = 0;
  kiv_int status;
  MATEXP(&nk, mxGetPr(prhs[0]), mxGetPr(plhs[0]), &tol, &status);
  if (status != KIV_STATUS_OK) mexErrMsgTxt("matrix exponential failed");
}
