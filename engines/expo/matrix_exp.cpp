// SPDX-License-Identifier: BSD-3-Clause
// The entry of the matrix exponential: it picks the case (1-by-1, 2-by-2,
// triangular, the shift by the mean of the diagonal) and owns the scratch, so
// that the Pade core (pade.cpp) and the exact formulas (exact_exp.h) only
// compute.
#include "matrix_exp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "exact_exp.h"
#include "pade.h"

namespace kiv::expm {

namespace {

// ||A - mu I||_1, summed in the order norm1 sums.
double norm1_of_shifted(std::size_t n, const double *a, double mu) {
  double best = 0;
  for (std::size_t j = 0; j < n; ++j) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = a[i + j * n];
      sum += std::fabs(i == j ? v - mu : v);
    }
    best = std::max(best, sum);
  }
  return best;
}

// The scratch of one exponential, owned by the call so that nothing stays
// allocated between calls. Failure when no object of its size can exist
// (from n = 6193 on in the 32-bit flavour), std::bad_alloc when there is no
// memory for it.
class Scratch {
 public:
  explicit Scratch(std::size_t n) : n_(n) {
    const std::uint64_t m = n;
    if (m > (std::uint64_t{1} << 28) ||
        (7 * m * m + 2 * m) * sizeof(double) + m * sizeof(kiv_int) >
            static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
      throw Failure{};
    reals_.reset(new double[7 * n * n + 2 * n]);
    pivots_.reset(new kiv_int[n]);
  }

  Workspace workspace() const {
    const std::size_t nn = n_ * n_;
    double *const d = reals_.get();
    return {d,          d + nn,          d + 2 * nn,          d + 3 * nn,    d + 4 * nn,
            d + 5 * nn, d + 6 * nn, d + 6 * nn + n_, d + 6 * nn + 2 * n_, pivots_.get()};
  }

 private:
  std::size_t n_;
  std::unique_ptr<double[]> reals_;
  std::unique_ptr<kiv_int[]> pivots_;
};

}  // namespace

void exponential(kiv_int n_in, const double *a, double *e) {
  const std::size_t n = static_cast<std::size_t>(n_in);
  if (n <= 2) {
    for (std::size_t i = 0; i < n * n; ++i)
      if (!std::isfinite(a[i])) throw Failure{};
    if (n == 1) {
      e[0] = std::exp(a[0]);
      return;
    }
    if (two_by_two(a, e)) return;
  }
  const Scratch scratch(n);  // before A is read: its size is checked here
  const Workspace w = scratch.workspace();
  const std::size_t nn = n * n;
  for (std::size_t i = 0; i < nn; ++i)
    if (!std::isfinite(a[i])) throw Failure{};

  // exp(L) = exp(L^T)^T: a lower triangular A is done as upper triangular.
  const Triangle triangle = triangle_of(n, a);
  const double *source = a;
  if (triangle == Triangle::lower) {
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = 0; i < n; ++i) w.shifted[j + i * n] = a[i + j * n];
    source = w.shifted;
  }

  // exp(A) = e^mu exp(A - mu I), mu the mean of the diagonal: taken when the
  // shift lowers the norm, and with it the squarings, for one scaling at the
  // end; otherwise the extra rounding of that scaling buys nothing.
  double mu = 0;
  for (std::size_t i = 0; i < n; ++i) mu += a[i + i * n];
  mu /= static_cast<double>(n);
  const bool shift = std::isfinite(mu) && mu != 0 && norm1_of_shifted(n, source, mu) < 0.5 * norm1(n, source);
  if (shift) {
    if (source != w.shifted) std::memcpy(w.shifted, source, nn * sizeof(double));
    for (std::size_t i = 0; i < n; ++i) w.shifted[i + i * n] -= mu;
    source = w.shifted;
  }
  exponential_core(n_in, source, triangle != Triangle::none, e, w);
  if (shift) {
    const double factor = std::exp(mu);
    for (std::size_t i = 0; i < nn; ++i) e[i] *= factor;
  }
  if (triangle == Triangle::lower)
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t i = j + 1; i < n; ++i) std::swap(e[i + j * n], e[j + i * n]);
  // The band once more from A itself: the shift's scaling rounded it.
  if (triangle != Triangle::none) set_exact_band(n, a, triangle, 0, e);
}

}  // namespace kiv::expm

void MATEXP(const kiv_int *n, const double *a, double *e, const double *, kiv_int *status) noexcept {
  *status = KIV_STATUS_FAILED;
  if (*n < 1) return;
  try {
    kiv::expm::exponential(*n, a, e);
    *status = KIV_STATUS_OK;
  } catch (...) {  // Failure, no memory, or anything else: no exception leaves the engine
  }
}
