// SPDX-License-Identifier: BSD-3-Clause
// The memory of the matrix exponential, seen through this program's own
// operator new: nothing stays allocated after a call, and a failed
// allocation, whatever it throws, is status 65 from MATEXP and from an entry.
// A program of its own, so that replacing the global operator new reaches
// these tests and no others.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "kiv_engine.h"
#include "matrix_exp.h"

// Every operator new of this test program is counted, so that a test sees
// what a call leaves allocated (and the largest total it reached), and can
// make allocations of a given size or more fail, with std::bad_alloc or with
// another exception.
namespace {
std::atomic<long long> live_bytes{0}, peak_bytes{0};
std::atomic<std::size_t> fail_from{std::numeric_limits<std::size_t>::max()};
std::atomic<bool> fail_with_length_error{false};

void *counted_new(std::size_t size) noexcept {
  if (size >= fail_from) return nullptr;
  void *p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  const long long now = live_bytes += static_cast<long long>(malloc_usable_size(p));
  long long peak = peak_bytes;
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void counted_delete(void *p) noexcept {
  if (!p) return;
  live_bytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}

void *counted_new_or_throw(std::size_t size) {
  if (void *p = counted_new(size)) return p;
  if (fail_with_length_error) throw std::length_error("scratch");
  throw std::bad_alloc{};
}
}  // namespace

void *operator new(std::size_t size) { return counted_new_or_throw(size); }
void *operator new[](std::size_t size) { return counted_new_or_throw(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted_new(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted_new(size); }
void operator delete(void *p) noexcept { counted_delete(p); }
void operator delete[](void *p) noexcept { counted_delete(p); }
void operator delete(void *p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void *p, std::size_t) noexcept { counted_delete(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_delete(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_delete(p); }

namespace kiv::test {
namespace {

using Matrix = std::vector<double>;  // column by column

// The scratch of a call is released before it returns: a call at a large n
// followed by calls at small n leaves nothing allocated, though the large
// call did allocate its seven n-by-n matrices.
TEST(MatexpMemory, NothingStaysAllocatedAfterACall) {
  for (int n : {200, 3, 40, 1}) {
    Matrix a(n * n), e(n * n);
    for (int i = 0; i < n * n; ++i) a[i] = std::sin(1.0 + i) / n;
    const kiv_int nk = n;
    const double tol = 0;
    kiv_int status = -1;
    const long long before = live_bytes;
    peak_bytes = before;
    MATEXP(&nk, a.data(), e.data(), &tol, &status);
    const long long after = live_bytes, peak = peak_bytes;
    ASSERT_EQ(status, KIV_STATUS_OK) << n;
    EXPECT_EQ(after, before) << "bytes left allocated by a call at n = " << n;
    if (n == 200) {
      EXPECT_GE(peak - before, 7LL * n * n * static_cast<long long>(sizeof(double)));
    }
  }
}

// Allocations of at least `bytes` fail while this lives, with std::bad_alloc
// or with std::length_error (what a std::vector too long for the 32-bit
// flavour throws).
class FailingAllocations {
 public:
  FailingAllocations(std::size_t bytes, bool length_error) {
    fail_from = bytes;
    fail_with_length_error = length_error;
  }
  ~FailingAllocations() {
    fail_from = std::numeric_limits<std::size_t>::max();
    fail_with_length_error = false;
  }
};

// No exception leaves MATEXP, whatever its kind: a failed allocation is
// status 65, and the next call with memory succeeds.
TEST(MatexpFailure, AFailedAllocationGivesStatus65) {
  for (bool length_error : {false, true}) {
    const kiv_int n = 20;
    Matrix a(n * n, 0.01), e(n * n);
    const double tol = 0;
    kiv_int status = -1;
    {
      FailingAllocations failing(1000, length_error);
      MATEXP(&n, a.data(), e.data(), &tol, &status);
    }
    EXPECT_EQ(status, KIV_STATUS_FAILED) << "length_error: " << length_error;
    MATEXP(&n, a.data(), e.data(), &tol, &status);
    EXPECT_EQ(status, KIV_STATUS_OK) << "memory again, success again";
  }
}

// Through an entry: a step whose exponential has no memory fails with
// status 65, T0 and X as they were; nothing of it leaves the entry.
TEST(MatexpFailure, AnEntryWhoseExponentialHasNoMemoryFails) {
  const kiv_int n = 20;
  Matrix b(n * n, 0.0);
  for (kiv_int i = 0; i < n; ++i) b[i + i * n] = -1;
  std::vector<double> x(n, 1.0), work(static_cast<std::size_t>(kiv_work_sxpou(n)));
  double t0 = 0, h = 0.5;
  const double hmin = 0.1, hmax = 1, eps = 1e-6, p = 1;
  kiv_int pass = 0, status = -1;
  kiv_fn_tx *zero = [](kiv_int *, const kiv_int *m, const double *, const double *, double *out) {
    std::fill(out, out + *m, 0.0);
  };
  {
    FailingAllocations failing(1000, true);
    SXPOU(&pass, b.data(), zero, &n, &hmin, &hmax, &eps, &p, x.data(), &t0, &h, work.data(), &status);
  }
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(x, std::vector<double>(n, 1.0));
}

// n < 1 fails without reading A or writing E.
TEST(MatexpFailure, NoRowsGivesStatus65) {
  for (kiv_int n : {kiv_int{0}, kiv_int{-1}, std::numeric_limits<kiv_int>::min()}) {
    double a = 1, e = 2;
    const double tol = 0;
    kiv_int status = -1;
    MATEXP(&n, &a, &e, &tol, &status);
    EXPECT_EQ(status, KIV_STATUS_FAILED) << n;
    EXPECT_EQ(e, 2.0);
  }
}

// An n whose scratch no object could hold (more bytes than ptrdiff_t counts)
// fails before A is read or E written: both are one element long here.
TEST(MatexpFailure, AScratchThatCannotBeSizedGivesStatus65) {
  const kiv_int n = sizeof(kiv_int) == 8 ? static_cast<kiv_int>(1LL << 31) : 7000;
  double a = 1, e = 2;
  const double tol = 0;
  kiv_int status = -1;
  MATEXP(&n, &a, &e, &tol, &status);
  EXPECT_EQ(status, KIV_STATUS_FAILED);
  EXPECT_EQ(e, 2.0);
}

}  // namespace
}  // namespace kiv::test
