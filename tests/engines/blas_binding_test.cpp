// SPDX-License-Identifier: BSD-3-Clause
// The _em64t_ilp64 engines must reach their private 64-bit-integer BLAS even
// when the host process has already loaded a 32-bit-integer BLAS and LAPACK
// with global symbol binding, as Octave does before it loads a MEX module.
// These tests load the host's BLAS and LAPACK globally first, then the
// engines and a probe linked the way they are.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#ifndef KIV_PROBE_LIBRARY
#error "KIV_PROBE_LIBRARY names the probe library to load"
#endif
#ifndef KIV_ENGINE_LIBRARIES
#error "KIV_ENGINE_LIBRARIES names the engine libraries that call the private BLAS"
#endif

namespace {

// Negative as a 64-bit integer, 2 in its low 32 bits.
constexpr std::int64_t two_in_low_word = static_cast<std::int64_t>(0xFFFFFFFF00000002ULL);

class BlasBinding : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_blas = dlopen("libblas.so.3", RTLD_NOW | RTLD_GLOBAL);
    host_lapack = dlopen("liblapack.so.3", RTLD_NOW | RTLD_GLOBAL);
  }
  static void *host_blas;
  static void *host_lapack;
};
void *BlasBinding::host_blas = nullptr;
void *BlasBinding::host_lapack = nullptr;

TEST_F(BlasBinding, HostBlasIs32Bit) {
  ASSERT_NE(host_blas, nullptr) << dlerror();
  ASSERT_NE(host_lapack, nullptr) << dlerror();
  // The host's routine reads 32-bit integers, so it sees n = 2.
  using host_idamax_t = std::int32_t(const std::int64_t *, const double *, const std::int32_t *);
  auto *host_idamax = reinterpret_cast<host_idamax_t *>(dlsym(host_blas, "idamax_"));
  ASSERT_NE(host_idamax, nullptr);
  const double x[2] = {1.0, -3.0};
  const std::int32_t inc = 1;
  EXPECT_EQ(host_idamax(&two_in_low_word, x, &inc), 2) << "the host BLAS is not 32-bit; the tests prove nothing";
}

TEST_F(BlasBinding, EngineBindingReaches64BitLapack) {
  ASSERT_NE(host_lapack, nullptr) << dlerror();
  void *probe = dlopen(KIV_PROBE_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(probe, nullptr) << dlerror();
  using dgetrf_t = std::int64_t(std::int64_t, double *, std::int64_t *);
  auto *probe_dgetrf = reinterpret_cast<dgetrf_t *>(dlsym(probe, "kiv_probe_dgetrf"));
  ASSERT_NE(probe_dgetrf, nullptr);
  // Row interchanges come back as 64-bit pivots: [[1 2];[4 3]] pivots on row
  // 2 in both columns (a 32-bit LAPACK would pack both into pivots[0]).
  double a[4] = {1.0, 4.0, 2.0, 3.0};
  std::int64_t pivots[2] = {-1, -1};
  EXPECT_EQ(probe_dgetrf(2, a, pivots), 0);
  EXPECT_EQ(pivots[0], 2);
  EXPECT_EQ(pivots[1], 2);
}

// Each engine that calls BLAS binds every routine to the private library,
// whatever the host has loaded under the usual names.
TEST_F(BlasBinding, EnginesBindTheirPrivateBlas) {
  ASSERT_NE(host_blas, nullptr) << dlerror();
  for (const char *path : {KIV_ENGINE_LIBRARIES}) {
    void *engine = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    for (const char *routine : {"kiv_dgemm_", "kiv_dgemv_", "kiv_dgetrf_", "kiv_dgetrs_"}) {
      void *address = dlsym(engine, routine);
      ASSERT_NE(address, nullptr) << path << ": " << routine;
      Dl_info where{};
      ASSERT_NE(dladdr(address, &where), 0);
      EXPECT_NE(std::string(where.dli_fname).find("libkiv_blas_em64t_ilp64.so"), std::string::npos)
          << path << ": " << routine << " found in " << where.dli_fname;
    }
    // The usual names, which the host's BLAS answers for globally, are not
    // to be found in the engine or the libraries it loads.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "dgemm_"), nullptr);
    EXPECT_EQ(dlsym(engine, "dgemm_"), nullptr) << path;
    EXPECT_EQ(dlsym(engine, "dgetrf_"), nullptr) << path;
  }
}

}  // namespace
