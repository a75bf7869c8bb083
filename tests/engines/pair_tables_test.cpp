// SPDX-License-Identifier: BSD-3-Clause
// The embedded pairs' tables (Tsitouras 5(4), Dormand-Prince 8(5,3), Verner
// 9(8)): nodes as row sums, and the order conditions of every rooted tree
// up to each formula's order (result, embedded formulas, continuous
// extension), Butcher's b . Phi(t) = 1/gamma(t).
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "dormand_prince8.h"
#include "tsitouras.h"
#include "verner9.h"

namespace {

// The rooted trees up to order p, each as the list of its subtrees (indices
// of earlier trees, nondecreasing), with its order and density gamma.
struct Tree {
  int order;
  std::vector<int> children;
  double gamma;
};

std::vector<Tree> trees_up_to(int p) {
  std::vector<Tree> trees{{1, {}, 1.0}};
  for (int n = 2; n <= p; ++n) {
    const int earlier = static_cast<int>(trees.size());
    std::vector<int> pick;
    std::function<void(int, int)> choose = [&](int from, int remaining) {
      if (remaining == 0) {
        double gamma = n;
        for (int k : pick) gamma *= trees[k].gamma;
        trees.push_back({n, pick, gamma});
        return;
      }
      for (int k = from; k < earlier; ++k) {
        if (trees[k].order > remaining) continue;
        pick.push_back(k);
        choose(k, remaining - trees[k].order);
        pick.pop_back();
      }
    };
    choose(0, n - 1);
  }
  return trees;
}

// The numbers of rooted trees of orders 1 to 9 (OEIS A000081).
TEST(RootedTrees, CountsAreTheKnownOnes) {
  const std::vector<Tree> trees = trees_up_to(9);
  int count[10] = {};
  for (const Tree &t : trees) ++count[t.order];
  const int known[10] = {0, 1, 1, 2, 4, 9, 20, 48, 115, 286};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(count[n], known[n]) << "order " << n;
}

// Phi_i(t) for every tree and stage, from the coupling a (s stages).
template <int S, int W>
std::vector<std::vector<double>> elementary_weights(const std::vector<Tree> &trees, const double (&a)[S][W],
                                                    bool magnitudes = false) {
  std::vector<std::vector<double>> phi;
  for (const Tree &t : trees) {
    std::vector<double> v(S, 1.0);
    for (int k : t.children)
      for (int i = 0; i < S; ++i) {
        double sum = 0;
        for (int l = 0; l < i; ++l) sum += (magnitudes ? std::fabs(a[i][l]) : a[i][l]) * phi[k][l];
        v[i] *= sum;
      }
    phi.push_back(v);
  }
  return phi;
}

double dot(const double *w, const std::vector<double> &v) {
  double s = 0;
  for (std::size_t i = 0; i < v.size(); ++i) s += w[i] * v[i];
  return s;
}

// Round-off of a condition: the tables carry the published digits, each
// rounded to a double, and the terms of a condition cancel (Tsitouras's
// weights reach 3.3, DP8's couplings 44), so a residual is held to 64 units
// of round-off of the sum of the terms' magnitudes, sum_i |w_i| |Phi|_i with
// |Phi| formed from |a|.
constexpr double unit = 0x1p-52;
double round_off(const double *w, const std::vector<double> &magnitude) {
  double s = 0;
  for (std::size_t i = 0; i < magnitude.size(); ++i) s += std::fabs(w[i]) * magnitude[i];
  return 64 * unit * std::max(s, 1.0);
}
constexpr double tsit_round_off = 64 * unit;
constexpr double dp8_round_off = 64 * 64 * unit;  // a row sum of couplings up to 44

TEST(TsitourasTable, NodesAreRowSums) {
  namespace tab = kiv::tsitouras;
  for (int j = 0; j < tab::stages; ++j) {
    double sum = 0;
    for (int l = 0; l < j; ++l) sum += tab::a[j][l];
    EXPECT_NEAR(sum, tab::c[j], tsit_round_off) << "row " << j;
  }
}

TEST(TsitourasTable, OrderConditions) {
  namespace tab = kiv::tsitouras;
  const std::vector<Tree> trees = trees_up_to(6);
  const auto phi = elementary_weights(trees, tab::a);
  const auto size = elementary_weights(trees, tab::a, true);
  for (std::size_t k = 0; k < trees.size(); ++k) {
    const double residual = dot(tab::b, phi[k]) - 1 / trees[k].gamma;
    if (trees[k].order <= tab::order) {
      EXPECT_NEAR(residual, 0, round_off(tab::b, size[k])) << "tree " << k << " of order " << trees[k].order;
    }
    // The estimate vanishes where both formulas are exact (order 4), and not
    // on every tree of order 5, or it would estimate nothing.
    if (trees[k].order <= tab::estimate_order) {
      EXPECT_NEAR(dot(tab::e, phi[k]), 0, round_off(tab::e, size[k])) << "tree " << k;
    }
  }
  double largest = 0;
  for (std::size_t k = 0; k < trees.size(); ++k)
    if (trees[k].order == 5) largest = std::max(largest, std::fabs(dot(tab::e, phi[k])));
  EXPECT_GT(largest, 1e-4);
  // Order 6 is not reached.
  double sixth = 0;
  for (std::size_t k = 0; k < trees.size(); ++k)
    if (trees[k].order == 6) sixth = std::max(sixth, std::fabs(dot(tab::b, phi[k]) - 1 / trees[k].gamma));
  EXPECT_GT(sixth, 1e-4);
}

// The extension: sum_i b_i(theta) Phi_i(t) = theta^|t| / gamma(t) up to its
// order at every theta, b_i(1) = b_i, and b_i'(1) = 0 but for the last stage.
TEST(TsitourasTable, ExtensionConditions) {
  namespace tab = kiv::tsitouras;
  const std::vector<Tree> trees = trees_up_to(tab::dense_order);
  const auto phi = elementary_weights(trees, tab::a);
  const auto size = elementary_weights(trees, tab::a, true);
  for (double theta : {0.1, 0.35, 0.5, 0.8, 1.0}) {
    double w[tab::stages];
    for (int i = 0; i < tab::stages; ++i) {
      const double *r = tab::r[i];
      w[i] = theta * (r[0] + theta * (r[1] + theta * (r[2] + theta * r[3])));
    }
    for (std::size_t k = 0; k < trees.size(); ++k)
      EXPECT_NEAR(dot(w, phi[k]), std::pow(theta, trees[k].order) / trees[k].gamma, 4 * round_off(w, size[k]))
          << "theta " << theta << ", tree " << k;
  }
  for (int i = 0; i < tab::stages; ++i) {
    const double *r = tab::r[i];
    EXPECT_NEAR(r[0] + r[1] + r[2] + r[3], tab::b[i], 4 * tsit_round_off) << "b_" << i + 1 << "(1)";
    EXPECT_NEAR(r[0] + 2 * r[1] + 3 * r[2] + 4 * r[3], i == tab::stages - 1 ? 1.0 : 0.0, 16 * tsit_round_off)
        << "b_" << i + 1 << "'(1)";
  }
}

TEST(DormandPrince8Table, NodesAreRowSums) {
  namespace tab = kiv::dormand_prince8;
  for (int j = 0; j < tab::extended_stages; ++j) {
    double sum = 0;
    for (int l = 0; l < j; ++l) sum += tab::a[j][l];
    EXPECT_NEAR(sum, tab::c[j], dp8_round_off) << "row " << j;
  }
}

TEST(DormandPrince8Table, OrderConditions) {
  namespace tab = kiv::dormand_prince8;
  // The twelve stages of a try.
  double a[tab::stages][tab::stages - 1] = {};
  for (int i = 0; i < tab::stages; ++i)
    for (int l = 0; l < i; ++l) a[i][l] = tab::a[i][l];
  const std::vector<Tree> trees = trees_up_to(tab::order);
  const auto phi = elementary_weights(trees, a);
  const auto size = elementary_weights(trees, a, true);
  double worst = 0;
  for (std::size_t k = 0; k < trees.size(); ++k) {
    const double residual = dot(tab::b, phi[k]) - 1 / trees[k].gamma;
    worst = std::max(worst, std::fabs(residual) / round_off(tab::b, size[k]));
    EXPECT_NEAR(residual, 0, round_off(tab::b, size[k])) << "tree " << k << " of order " << trees[k].order;
    if (trees[k].order <= 5) {
      EXPECT_NEAR(dot(tab::e5, phi[k]), 0, round_off(tab::e5, size[k])) << "e5, tree " << k;
    }
    if (trees[k].order <= 3) {
      EXPECT_NEAR(dot(tab::e3, phi[k]), 0, round_off(tab::e3, size[k])) << "e3, tree " << k;
    }
  }
  // Both estimates see order 6 and 4 respectively.
  double e5_six = 0, e3_four = 0;
  for (std::size_t k = 0; k < trees.size(); ++k) {
    if (trees[k].order == 6) e5_six = std::max(e5_six, std::fabs(dot(tab::e5, phi[k])));
    if (trees[k].order == 4) e3_four = std::max(e3_four, std::fabs(dot(tab::e3, phi[k])));
  }
  EXPECT_GT(e5_six, 1e-6);
  EXPECT_GT(e3_four, 1e-4);
  RecordProperty("worst_residual_in_units_of_its_bound", std::to_string(worst));
}

// Stage 13 is f at the new state: its row is the result's weights.
TEST(DormandPrince8Table, FirstSameAsLast) {
  namespace tab = kiv::dormand_prince8;
  EXPECT_EQ(tab::c[12], 1.0);
  for (int l = 0; l < tab::stages; ++l) EXPECT_EQ(tab::a[12][l], tab::b[l]);
  double sum = 0;
  for (double w : tab::b) sum += w;
  EXPECT_NEAR(sum, 1.0, 64 * unit * 20);  // the weights' magnitudes sum to about 13
}

// Verner's 9(8): the nodes as row sums over all 21 stages (couplings up to
// 36 in size), every tree up to order 9 for the result and up to order 8 for
// the embedded formula, which must miss some tree of order 9.
TEST(Verner9Table, NodesAreRowSums) {
  namespace tab = kiv::verner9;
  for (int j = 0; j < tab::extended_stages; ++j) {
    double sum = 0;
    for (int l = 0; l < j; ++l) sum += tab::a[j][l];
    EXPECT_NEAR(sum, tab::c[j], dp8_round_off) << "row " << j;
  }
}

TEST(Verner9Table, OrderConditions) {
  namespace tab = kiv::verner9;
  double a[tab::stages][tab::stages - 1] = {};
  for (int i = 0; i < tab::stages; ++i)
    for (int l = 0; l < i; ++l) a[i][l] = tab::a[i][l];
  const std::vector<Tree> trees = trees_up_to(tab::order);
  const auto phi = elementary_weights(trees, a);
  const auto size = elementary_weights(trees, a, true);
  double worst = 0, ninth = 0;
  for (std::size_t k = 0; k < trees.size(); ++k) {
    const double residual = dot(tab::b, phi[k]) - 1 / trees[k].gamma;
    worst = std::max(worst, std::fabs(residual) / round_off(tab::b, size[k]));
    EXPECT_NEAR(residual, 0, round_off(tab::b, size[k])) << "tree " << k << " of order " << trees[k].order;
    if (trees[k].order <= tab::estimate_order) {
      EXPECT_NEAR(dot(tab::e, phi[k]), 0, round_off(tab::e, size[k])) << "e, tree " << k;
    } else {
      ninth = std::max(ninth, std::fabs(dot(tab::e, phi[k])));
    }
  }
  EXPECT_GT(ninth, 1e-7);
  RecordProperty("worst_residual_in_units_of_its_bound", std::to_string(worst));
}

// Stage 17 is f at the new state: its row is the result's weights, b16 = 0.
TEST(Verner9Table, FirstSameAsLast) {
  namespace tab = kiv::verner9;
  EXPECT_EQ(tab::c[16], 1.0);
  EXPECT_EQ(tab::b[15], 0.0);
  for (int l = 0; l < tab::stages; ++l) EXPECT_EQ(tab::a[16][l], tab::b[l]);
  for (int l = tab::stages; l < tab::extended_stages - 1; ++l) EXPECT_EQ(tab::a[16][l], 0.0);
}

// The extension: sum_i b_i(theta) Phi_i(t) = theta^|t| / gamma(t) for every
// tree up to order 8 at every theta (each power of theta on its own:
// sum_i r_ik Phi_i(t) = 1/gamma(t) when k + 1 = |t|, else 0), b_i(1) = b_i
// and b_i(0) = 0; order 9 is missed at theta = 1/2.
TEST(Verner9Table, ExtensionConditions) {
  namespace tab = kiv::verner9;
  const std::vector<Tree> trees = trees_up_to(tab::order);
  const auto phi = elementary_weights(trees, tab::a);
  const auto size = elementary_weights(trees, tab::a, true);
  double worst = 0;
  for (int k = 0; k < tab::dense_degree; ++k) {
    double w[tab::extended_stages];
    for (int i = 0; i < tab::extended_stages; ++i) w[i] = tab::r[i][k];
    for (std::size_t t = 0; t < trees.size(); ++t) {
      if (trees[t].order > tab::dense_order) continue;
      const double want = trees[t].order == k + 1 ? 1 / trees[t].gamma : 0.0;
      const double bound = 4 * round_off(w, size[t]);
      worst = std::max(worst, std::fabs(dot(w, phi[t]) - want) / bound);
      EXPECT_NEAR(dot(w, phi[t]), want, bound) << "theta^" << k + 1 << ", tree " << t;
    }
  }
  double missed = 0;
  for (std::size_t t = 0; t < trees.size(); ++t) {
    if (trees[t].order != 9) continue;
    double w[tab::extended_stages];
    for (int i = 0; i < tab::extended_stages; ++i) {
      double bi = 0;
      for (int k = tab::dense_degree; k-- > 0;) bi = (bi + tab::r[i][k]) * 0.5;
      w[i] = bi;
    }
    missed = std::max(missed, std::fabs(dot(w, phi[t]) - std::pow(0.5, 9) / trees[t].gamma));
  }
  EXPECT_GT(missed, 1e-9);
  for (int i = 0; i < tab::extended_stages; ++i) {
    double at_one = 0, magnitude = 0;
    for (double q : tab::r[i]) {
      at_one += q;
      magnitude += std::fabs(q);
    }
    EXPECT_NEAR(at_one, i < tab::stages ? tab::b[i] : 0.0, 64 * unit * std::max(magnitude, 1.0))
        << "b_" << i + 1 << "(1)";
  }
  RecordProperty("worst_residual_in_units_of_its_bound", std::to_string(worst));
}

// The form the extension is evaluated in, about theta = 1/2: the same
// polynomials as the published ones (within the rounding of weights up to
// 50), whose sum is theta within the rounding of the first stage's.
TEST(Verner9Table, CenteredFormIsThePublishedOne) {
  namespace tab = kiv::verner9;
  for (double theta : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0}) {
    double sum = 0;
    for (int i = 0; i < tab::extended_stages; ++i) {
      long double published = 0;
      for (int k = tab::dense_degree; k-- > 0;) published = (published + tab::r[i][k]) * theta;
      double centered = 0;
      for (int j = tab::dense_degree + 1; j-- > 0;) centered = centered * (theta - 0.5) + tab::centered.c[i][j];
      EXPECT_NEAR(centered, static_cast<double>(published), 64 * 64 * unit) << "b_" << i + 1 << "(" << theta << ")";
      sum += centered;
    }
    EXPECT_NEAR(sum, theta, 64 * unit) << "theta " << theta;
  }
}

}  // namespace
