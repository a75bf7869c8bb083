// E = matexp_mex(A): the exponential engine's matrix exponential, for the
// benchmarks. E = matexp_mex(A, 'reference'): exp(A) from a long-double
// Taylor series with scaling and squaring, a reference far beyond double
// precision for moderate A.
#include <cmath>
#include <cstring>
#include <vector>

#include "matrix_exp.h"
#include "mex.h"

namespace {

void reference(std::size_t n, const double *a, double *e) {
  double norm = 0;
  for (std::size_t j = 0; j < n; ++j) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += std::fabs(a[i + j * n]);
    norm = std::max(norm, s);
  }
  const int k = std::max(0, static_cast<int>(std::ceil(std::log2(norm + 1))) + 4);
  std::vector<long double> s(n * n), term(n * n), sum(n * n), next(n * n);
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
  for (std::size_t i = 0; i < n * n; ++i) e[i] = static_cast<double>(sum[i]);
}

}  // namespace

void mexFunction(int, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  if (nrhs < 1 || !mxIsDouble(prhs[0]) || mxIsSparse(prhs[0]) || mxGetM(prhs[0]) != mxGetN(prhs[0]))
    mexErrMsgTxt("matexp_mex(A) takes a full square double matrix");
  const std::size_t n = mxGetM(prhs[0]);
  plhs[0] = mxCreateDoubleMatrix(n, n, mxREAL);
  if (nrhs > 1) {
    reference(n, mxGetPr(prhs[0]), mxGetPr(plhs[0]));
    return;
  }
  const kiv_int nk = static_cast<kiv_int>(n);
  const double tol = 0;
  kiv_int status;
  MATEXP(&nk, mxGetPr(prhs[0]), mxGetPr(plhs[0]), &tol, &status);
  if (status != KIV_STATUS_OK) mexErrMsgTxt("matrix exponential failed");
}
