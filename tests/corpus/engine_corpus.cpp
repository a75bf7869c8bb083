// SPDX-License-Identifier: BSD-3-Clause
// engine_corpus: every engine entry over a grid of argument lists (N = 1, 3,
// 7; starts from 0 to 1e15; steps forward and backward; floors, caps, eps and
// P), one engine call and one whole run (kiv_loop.hpp) each, printed one line
// per call with every output bit for bit. Run it on two builds and compare the
// files with compare_corpus.m to see which outputs a change moved, and by how
// much:
//   build/corpus/engine_corpus > engines-a.txt
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kiv_engine.h"
#include "kiv_loop.hpp"

namespace {

// x' = A x + c x.^3 + b sin(t + i), A tridiagonal and fixed; its Jacobian and
// df/dt, and the split forms of SXPOI (A(t) = A (1 + c sin t), forcing b sin)
// and SXPOU (B = A).
struct Problem {
  double cubic, forcing;
  long calls = 0;
  static double a(kiv_int i, kiv_int j) {
    if (i == j) return -1.0 - 0.7 * static_cast<double>(i);
    if (j == i + 1) return 0.3;
    if (i == j + 1) return -0.2;
    return 0;
  }
};

// The pass-through integer first, so that a callback finds its problem.
struct Call {
  kiv_int pass = 0;
  Problem *p;
};
Problem &of(kiv_int *pass) {
  Problem &p = *reinterpret_cast<Call *>(pass)->p;
  ++p.calls;
  return p;
}
double wave(double t, kiv_int i) { return std::sin(t + static_cast<double>(i)); }

void f_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  const Problem &p = of(pass);
  for (kiv_int i = 0; i < *n; ++i) {
    double s = p.forcing * wave(*t, i);
    for (kiv_int j = 0; j < *n; ++j) s += Problem::a(i, j) * x[j];
    out[i] = s + p.cubic * x[i] * x[i] * x[i];
  }
}
void j_tx(kiv_int *pass, const kiv_int *n, const double *, const double *x, double *out) {
  const Problem &p = of(pass);
  for (kiv_int j = 0; j < *n; ++j)
    for (kiv_int i = 0; i < *n; ++i) out[i + j * *n] = Problem::a(i, j) + (i == j ? 3 * p.cubic * x[i] * x[i] : 0.0);
}
void t_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *, double *out) {
  const Problem &p = of(pass);
  for (kiv_int i = 0; i < *n; ++i) out[i] = p.forcing * std::cos(*t + static_cast<double>(i));
}
void f_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
  const double t = 0;
  f_tx(pass, n, &t, x, out);
}
void j_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
  const double t = 0;
  j_tx(pass, n, &t, x, out);
}
void a_t(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
  const Problem &p = of(pass);
  for (kiv_int j = 0; j < *n; ++j)
    for (kiv_int i = 0; i < *n; ++i) out[i + j * *n] = Problem::a(i, j) * (1 + p.cubic * std::sin(*t));
}
void b_t(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
  const Problem &p = of(pass);
  for (kiv_int i = 0; i < *n; ++i) out[i] = p.forcing * wave(*t, i);
}
void g_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  const Problem &p = of(pass);
  for (kiv_int i = 0; i < *n; ++i) out[i] = p.cubic * x[i] * x[i] * x[i] + p.forcing * wave(*t, i);
}

enum Entry { srke, sxpon, sxpoi, sxpou, sstfn, sstfa };
struct EntryInfo {
  const char *name;
  std::int64_t (*work)(std::int64_t);
  bool halving;  // England's and Lawson's control: steps only halve and double
};
const EntryInfo entries[] = {
    {"SRKE", kiv_work_srke, true},    {"SXPON", kiv_work_sxpon, true},  {"SXPOI", kiv_work_sxpoi, true},
    {"SXPOU", kiv_work_sxpou, true},  {"SSTFN", kiv_work_sstfn, false}, {"SSTFA", kiv_work_sstfa, false},
};

struct Limits {
  double hmin, hmax, eps, p;
};

void step(Entry e, Call &c, const kiv_int &n, const double *b, const Limits &l, double *x, double *t0, double *h,
          double *work, kiv_int *status) {
  switch (e) {
    case srke: SRKE(&c.pass, f_tx, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
    case sxpon: SXPON(&c.pass, f_tx, j_tx, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
    case sxpoi: SXPOI(&c.pass, a_t, b_t, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
    case sxpou: SXPOU(&c.pass, b, g_tx, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
    case sstfn: SSTFN(&c.pass, f_tx, j_tx, t_tx, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
    case sstfa: SSTFA(&c.pass, f_x, j_x, &n, &l.hmin, &l.hmax, &l.eps, &l.p, x, t0, h, work, status); break;
  }
}

// A double as the 16 hexadecimal digits of its bits (Octave's num2hex).
std::string bits(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(u));
  return s;
}

bool power_of_two(double v) {
  int e;
  return v != 0 && std::fabs(std::frexp(v, &e)) == 0.5;
}

// Where every sum T0 + h of the halving engines is exact: a start with few
// bits, a step that is a power of two, a floor and cap that keep it one. The
// comparison reports these apart: there nothing may change.
bool exact_sums(const EntryInfo &e, double t0, double h, const Limits &l) {
  return e.halving && (t0 == 0 || t0 == 1 || t0 == -2.5 || t0 == 1024) && power_of_two(h) &&
         (l.hmin == 0 || power_of_two(l.hmin)) && (power_of_two(l.hmax) || l.hmax == 10) && l.eps > 0;
}

void print_line(const char *kind, const EntryInfo &e, kiv_int n, double cubic, double t0, double h, const Limits &l,
                const std::string &extra, const std::string &outputs, const std::vector<double> &x, bool exact) {
  char t0_text[32];
  std::snprintf(t0_text, sizeof t0_text, "%g", t0);
  std::printf("%s %s n=%ld cubic=%g t0=%s h=%s hmin=%s hmax=%s eps=%s p=%s%s group=%s_%s%s |%s x=", e.name, kind,
              static_cast<long>(n), cubic, bits(t0).c_str(), bits(h).c_str(), bits(l.hmin).c_str(),
              bits(l.hmax).c_str(), bits(l.eps).c_str(), bits(l.p).c_str(), extra.c_str(), e.name, kind,
              exact ? "_exact_sums" : (std::string("_t0=") + t0_text).c_str(), outputs.c_str());
  for (double v : x) std::printf(" %s", bits(v).c_str());
  std::printf("\n");
}

}  // namespace

int main() {
  const kiv_int sizes[] = {1, 3, 7};
  const double cubics[] = {0, -0.5};
  const double t0s[] = {0, 1, -2.5, 1024, 0.1, 3.7, 1000.1, 1.7e9, 1e15};
  const double hs[] = {0x1p-10, 0.125, -0.125, 1e-3, 0.05, 0.3, 1, -0.3};
  const Limits limits[] = {
      {0, 10, 1e-4, 1},       {1e-6, 0.5, 1e-8, 1},   {0, 10, 1e-12, 0},       {0.1, 10, 1e-6, 1e3},
      {1e-9, 0.01, 1e-6, 1},  {0, 1, 0, 1},           {0, 1e-3, 1e-10, 1},     {0x1p-12, 0.5, 1e-9, 1},
  };
  constexpr long most_passes = 1000000;  // a run beyond this is reported as failed
  long lines = 0;
  for (int e = srke; e <= sstfa; ++e) {
    const EntryInfo &info = entries[e];
    for (kiv_int n : sizes)
      for (double cubic : cubics) {
        Problem problem{cubic, 0.5};
        Call call{0, &problem};
        std::vector<double> b(static_cast<std::size_t>(n * n));
        for (kiv_int j = 0; j < n; ++j)
          for (kiv_int i = 0; i < n; ++i) b[static_cast<std::size_t>(i + j * n)] = Problem::a(i, j);
        std::vector<double> work(static_cast<std::size_t>(info.work(n)));
        std::vector<double> x0(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x0.size(); ++i) x0[i] = 1.0 + 0.5 * static_cast<double>(i);
        for (double t0 : t0s)
          for (double h : hs)
            for (const Limits &l : limits) {
              const bool exact = exact_sums(info, t0, h, l);
              // One engine call.
              std::vector<double> x = x0;
              double t = t0, h_out = h;
              kiv_int status = -1;
              problem.calls = 0;
              step(static_cast<Entry>(e), call, n, b.data(), l, x.data(), &t, &h_out, work.data(), &status);
              print_line("call", info, n, cubic, t0, h, l, "",
                         " status=" + std::to_string(status) + " t0=" + bits(t) + " h=" + bits(h_out) +
                             " calls=" + std::to_string(problem.calls),
                         x, exact);
              ++lines;
              // A whole run over 2 (back over 1.5 for a negative H). eps = 0
              // with no floor runs until a no-progress rule ends it, which
              // is not what this corpus is for.
              if (l.eps == 0 && l.hmin == 0) continue;
              x = x0;
              std::vector<double> before(x.size());
              kiv::Run run{t0, h, l.hmin, l.hmax};
              run.x = x.data();
              run.before = before.data();
              run.n = x.size();
              const double t_end = h < 0 ? t0 - 1.5 : t0 + 2;
              problem.calls = 0;
              long passes = 0;
              const kiv::End end = kiv::integrate(run, t_end, [&](const double &floor) {
                if (++passes > most_passes) return kiv_int{KIV_STATUS_FAILED};
                Limits pass = l;
                pass.hmin = floor;
                kiv_int s = -1;
                step(static_cast<Entry>(e), call, n, b.data(), pass, x.data(), &run.t0, &run.h, work.data(), &s);
                return s;
              });
              print_line("run", info, n, cubic, t0, h, l, " t=" + bits(t_end),
                         " end=" + std::to_string(static_cast<int>(end)) + " t0=" + bits(run.t0) +
                             " h=" + bits(run.h) + " passes=" + std::to_string(passes) +
                             " calls=" + std::to_string(problem.calls),
                         x, exact);
              ++lines;
            }
      }
  }
  std::fprintf(stderr, "%ld calls\n", lines);
}
