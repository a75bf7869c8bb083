// SPDX-License-Identifier: BSD-3-Clause
// The contract header itself: the interface integer of the flavour and the
// work-array sizes of every entry.
#include <gtest/gtest.h>

#include "kiv_engine.h"

namespace {

TEST(ContractHeader, InterfaceIntegerWidthFollowsTheFlavour) {
#if defined(KIV_FLAVOUR_ILP64)
  EXPECT_EQ(sizeof(kiv_int), 8u);
  EXPECT_STREQ(KIV_ENGINE_SUFFIX, "_em64t_ilp64");
#else
  EXPECT_EQ(sizeof(kiv_int), 4u);
  EXPECT_STREQ(KIV_ENGINE_SUFFIX, "_ia32");
#endif
  EXPECT_EQ(KIV_STATUS_OK, 0);
  EXPECT_EQ(KIV_STATUS_FAILED, 65);
}

struct WorkSizes {
  std::int64_t n, srke, sxpon, sxpoi, sxpou, sstfn, sstfa;
};

TEST(ContractHeader, WorkArraySizes) {
  const WorkSizes table[] = {
      // N   SRKE  SXPON SXPOI SXPOU SSTFN SSTFA
      {1, 7, 12, 12, 11, 12, 10},
      {5, 35, 180, 200, 155, 180, 170},
      {6, 42, 252, 282, 216, 252, 240},
      {7, 49, 336, 378, 294, 336, 322},
      // Outside the domain, or beyond 64 bits: -1, never a wrapped length.
      // N      SRKE         SXPON                SXPOI                SXPOU                SSTFN                SSTFA
      {0, -1, -1, -1, -1, -1, -1},
      {-5, -1, -1, -1, -1, -1, -1},
      {3037000499, 21259003493, -1, -1, -1, -1, -1},
      {1000000000, 7000000000, 6000000006000000000, 7000000005000000000, 6000000000000000000, 6000000006000000000,
       6000000004000000000},
      {INT64_MAX / 7 + 1, -1, -1, -1, -1, -1, -1},
  };
  for (const WorkSizes &w : table) {
    EXPECT_EQ(kiv_work_srke(w.n), w.srke) << "N=" << w.n;
    EXPECT_EQ(kiv_work_sxpon(w.n), w.sxpon) << "N=" << w.n;
    EXPECT_EQ(kiv_work_sxpoi(w.n), w.sxpoi) << "N=" << w.n;
    EXPECT_EQ(kiv_work_sxpou(w.n), w.sxpou) << "N=" << w.n;
    EXPECT_EQ(kiv_work_sstfn(w.n), w.sstfn) << "N=" << w.n;
    EXPECT_EQ(kiv_work_sstfa(w.n), w.sstfa) << "N=" << w.n;
  }
}

}  // namespace
