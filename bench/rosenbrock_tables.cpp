// Why kiv_stf steps with RODASP: the engine's step run with RODASP and with
// the original RODAS on the stiff benchmark problems and on the stiff decay
// x' = -1e6 (x - cos t) - sin t, counting evaluations of f and the error at
// T. Prints a Markdown table; evaluation counts do not depend on the machine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kiv_engine.h"
#include "rodas.h"
#include "rosenbrock.h"

namespace {

struct Problem {
  const char *name;
  int n;
  double t_end, p;
  std::vector<double> x0;
  void (*f)(double t, const double *x, double *y);
  void (*jacobian)(double t, const double *x, double *j);  // column-major
  void (*ft)(double t, const double *x, double *y);
  std::vector<double> exact;  // empty: a reference run at eps = 1e-13 instead
};

const Problem *current = nullptr;
long f_calls = 0;

void f_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *y) {
  ++f_calls;
  current->f(*t, x, y);
}
void fj_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *j) { current->jacobian(*t, x, j); }
void ft_cb(kiv_int *, const kiv_int *, const double *t, const double *x, double *y) { current->ft(*t, x, y); }
void no_ft(double, const double *, double *y) { std::fill(y, y + current->n, 0.0); }

// Integrates from 0 to t_end as the commands do: one engine call per step,
// the last step shortened to land on t_end.
std::vector<double> integrate(const Problem &pb, const kiv::rodas::Table &table, double eps, long &steps) {
  current = &pb;
  const kiv_int n = pb.n;
  std::vector<double> x = pb.x0, work(static_cast<size_t>(kiv_work_sstfn(n)));
  const kiv::rosenbrock::Problem problem{nullptr, f_cb, fj_cb, ft_cb, nullptr, nullptr};
  double t = 0, h = pb.t_end / 100;
  const double hmin = 1e-14, hmax = pb.t_end;
  steps = 0;
  while (t < pb.t_end) {
    const double remaining = pb.t_end - t;
    const bool last = remaining <= h;
    const double saved = h;
    if (last) h = remaining;
    kiv_int status;
    kiv::rosenbrock::step(table, problem, n, hmin, hmax, eps, pb.p, x.data(), &t, &h, work.data(), &status);
    if (status != KIV_STATUS_OK) return {};
    ++steps;
    if (last && h >= remaining) t = pb.t_end, h = saved;
  }
  return x;
}

double error_at_end(const std::vector<double> &x, const std::vector<double> &reference) {
  if (x.empty()) return NAN;
  double e = 0;
  for (size_t i = 0; i < x.size(); ++i)
    e = std::max(e, std::fabs(x[i] - reference[i]) / std::max(std::fabs(reference[i]), 1e-12));
  return e;
}

std::vector<Problem> problems() {
  std::vector<Problem> list;
  list.push_back({"Van der Pol, mu = 1000", 2, 2000, 1, {2, 0},
                  [](double, const double *x, double *y) {
                    y[0] = x[1];
                    y[1] = 1000 * (1 - x[0] * x[0]) * x[1] - x[0];
                  },
                  [](double, const double *x, double *j) {
                    j[0] = 0, j[1] = -2000 * x[0] * x[1] - 1, j[2] = 1, j[3] = 1000 * (1 - x[0] * x[0]);
                  },
                  no_ft, {}});
  list.push_back({"Robertson", 3, 40, 1e-3, {1, 0, 0},
                  [](double, const double *y, double *o) {
                    o[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
                    o[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
                    o[2] = 3e7 * y[1] * y[1];
                  },
                  [](double, const double *y, double *j) {
                    j[0] = -0.04, j[1] = 0.04, j[2] = 0;
                    j[3] = 1e4 * y[2], j[4] = -1e4 * y[2] - 6e7 * y[1], j[5] = 6e7 * y[1];
                    j[6] = 1e4 * y[1], j[7] = -1e4 * y[1], j[8] = 0;
                  },
                  no_ft, {}});
  list.push_back({"HIRES", 8, 321.8122, 1e-3, {1, 0, 0, 0, 0, 0, 0, 0.0057},
                  [](double, const double *y, double *o) {
                    o[0] = -1.71 * y[0] + 0.43 * y[1] + 8.32 * y[2] + 0.0007;
                    o[1] = 1.71 * y[0] - 8.75 * y[1];
                    o[2] = -10.03 * y[2] + 0.43 * y[3] + 0.035 * y[4];
                    o[3] = 8.32 * y[1] + 1.71 * y[2] - 1.12 * y[3];
                    o[4] = -1.745 * y[4] + 0.43 * y[5] + 0.43 * y[6];
                    o[5] = -280 * y[5] * y[7] + 0.69 * y[3] + 1.71 * y[4] - 0.43 * y[5] + 0.69 * y[6];
                    o[6] = 280 * y[5] * y[7] - 1.81 * y[6];
                    o[7] = -o[6];
                  },
                  [](double, const double *y, double *j) {
                    std::fill(j, j + 64, 0.0);
                    auto at = [j](int r, int c) -> double & { return j[r + 8 * c]; };
                    at(0, 0) = -1.71, at(0, 1) = 0.43, at(0, 2) = 8.32;
                    at(1, 0) = 1.71, at(1, 1) = -8.75;
                    at(2, 2) = -10.03, at(2, 3) = 0.43, at(2, 4) = 0.035;
                    at(3, 1) = 8.32, at(3, 2) = 1.71, at(3, 3) = -1.12;
                    at(4, 4) = -1.745, at(4, 5) = 0.43, at(4, 6) = 0.43;
                    at(5, 3) = 0.69, at(5, 4) = 1.71, at(5, 5) = -280 * y[7] - 0.43, at(5, 6) = 0.69, at(5, 7) = -280 * y[5];
                    at(6, 5) = 280 * y[7], at(6, 6) = -1.81, at(6, 7) = 280 * y[5];
                    at(7, 5) = -280 * y[7], at(7, 6) = 1.81, at(7, 7) = -280 * y[5];
                  },
                  no_ft, {}});
  list.push_back({"stiff decay x' = -1e6 (x - cos t) - sin t", 1, 10, 1, {1},
                  [](double t, const double *x, double *y) { y[0] = -1e6 * (x[0] - std::cos(t)) - std::sin(t); },
                  [](double, const double *, double *j) { j[0] = -1e6; },
                  [](double t, const double *, double *y) { y[0] = -1e6 * std::sin(t) - std::cos(t); },
                  {std::cos(10.0)}});
  return list;
}

}  // namespace

int main() {
  std::printf("\n| problem | eps | RODASP: error at T | f evaluations | RODAS: error at T | f evaluations |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Problem &pb : problems()) {
    long steps;
    const std::vector<double> reference =
        pb.exact.empty() ? integrate(pb, kiv::rodas::rodasp, 1e-13, steps) : pb.exact;
    for (double eps : {1e-4, 1e-6, 1e-8, 1e-10}) {
      f_calls = 0;
      const double e_p = error_at_end(integrate(pb, kiv::rodas::rodasp, eps, steps), reference);
      const long f_p = f_calls;
      f_calls = 0;
      const double e_r = error_at_end(integrate(pb, kiv::rodas::rodas, eps, steps), reference);
      const long f_r = f_calls;
      std::printf("| %s | %.0e | %.1e | %ld | %.1e | %ld |\n", pb.name, eps, e_p, f_p, e_r, f_r);
    }
  }
  return 0;
}
