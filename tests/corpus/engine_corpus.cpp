// SPDX-License-Identifier: BSD-3-Clause
// engine_corpus: every engine entry over a grid of argument lists (N = 1, 3,
// 7; starts from 0 to 1e15; steps forward and backward; floors, caps, eps and
// P), one engine call and one whole run (kiv_loop.hpp) each, and whole runs
// over the sizes where the BLAS kernels change their blocking (N = 1 to 64),
// printed one line per call with every output bit for bit and the number of
// calls of each callback. Built against a tree's own header and engines by
// run_corpus.sh, which compares two builds' lines with compare_corpus.m.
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
  long calls[3] = {};  // of the entry's first, second and third callback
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
Problem &of(kiv_int *pass, int callback) {
  Problem &p = *reinterpret_cast<Call *>(pass)->p;
  ++p.calls[callback];
  return p;
}
double wave(double t, kiv_int i) { return std::sin(t + static_cast<double>(i)); }

void f_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  const Problem &p = of(pass, 0);
  for (kiv_int i = 0; i < *n; ++i) {
    double s = p.forcing * wave(*t, i);
    for (kiv_int j = 0; j < *n; ++j) s += Problem::a(i, j) * x[j];
    out[i] = s + p.cubic * x[i] * x[i] * x[i];
  }
}
void j_tx(kiv_int *pass, const kiv_int *n, const double *, const double *x, double *out) {
  const Problem &p = of(pass, 1);
  for (kiv_int j = 0; j < *n; ++j)
    for (kiv_int i = 0; i < *n; ++i) out[i + j * *n] = Problem::a(i, j) + (i == j ? 3 * p.cubic * x[i] * x[i] : 0.0);
}
void t_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *, double *out) {
  const Problem &p = of(pass, 2);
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
  const Problem &p = of(pass, 0);
  for (kiv_int j = 0; j < *n; ++j)
    for (kiv_int i = 0; i < *n; ++i) out[i + j * *n] = Problem::a(i, j) * (1 + p.cubic * std::sin(*t));
}
void b_t(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
  const Problem &p = of(pass, 1);
  for (kiv_int i = 0; i < *n; ++i) out[i] = p.forcing * wave(*t, i);
}
void g_tx(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  const Problem &p = of(pass, 0);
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

// One entry on one problem of N components: the matrix B of SXPOU and the
// work array for every call.
struct Setup {
  Entry entry;
  kiv_int n;
  Problem problem;
  Call call{0, nullptr};
  std::vector<double> b, work;
  Setup(Entry e, kiv_int size, double cubic)
      : entry(e), n(size), problem{cubic, 0.5}, b(static_cast<std::size_t>(n * n)),
        work(static_cast<std::size_t>(entries[e].work(n))) {
    call.p = &problem;
    for (kiv_int j = 0; j < n; ++j)
      for (kiv_int i = 0; i < n; ++i) b[static_cast<std::size_t>(i + j * n)] = Problem::a(i, j);
  }
  std::string calls() const {
    return " calls=" + std::to_string(problem.calls[0]) + "/" + std::to_string(problem.calls[1]) + "/" +
           std::to_string(problem.calls[2]);
  }
};

// A whole run of the commands' loop from T0 to T; x holds the state.
std::string run(Setup &s, const Limits &l, double t0, double h, double t_end, std::vector<double> &x) {
  constexpr long most_passes = 1000000;  // a run beyond this is reported as failed
  std::vector<double> before(x.size());
  kiv::Run r{t0, h, l.hmin, l.hmax};
  r.x = x.data();
  r.before = before.data();
  r.n = x.size();
  s.problem = Problem{s.problem.cubic, s.problem.forcing};  // the counts from 0
  long passes = 0;
  const kiv::End end = kiv::integrate(r, t_end, [&](const double &floor) {
    if (++passes > most_passes) return kiv_int{KIV_STATUS_FAILED};
    Limits pass = l;
    pass.hmin = floor;
    kiv_int status = -1;
    step(s.entry, s.call, s.n, s.b.data(), pass, x.data(), &r.t0, &r.h, s.work.data(), &status);
    return status;
  });
  return " end=" + std::to_string(static_cast<int>(end)) + " t0=" + bits(r.t0) + " h=" + bits(r.h) +
         " passes=" + std::to_string(passes) + s.calls();
}

void print_line(const char *kind, const Setup &s, double t0, double h, const Limits &l, const std::string &extra,
                const std::string &group, const std::string &outputs, const std::vector<double> &x) {
  std::printf("%s %s n=%ld cubic=%g t0=%s h=%s hmin=%s hmax=%s eps=%s p=%s%s group=%s |%s x=", entries[s.entry].name,
              kind, static_cast<long>(s.n), s.problem.cubic, bits(t0).c_str(), bits(h).c_str(), bits(l.hmin).c_str(),
              bits(l.hmax).c_str(), bits(l.eps).c_str(), bits(l.p).c_str(), extra.c_str(), group.c_str(),
              outputs.c_str());
  for (double v : x) std::printf(" %s", bits(v).c_str());
  std::printf("\n");
}

}  // namespace

int main() {
  const double cubics[] = {0, -0.5};
  const double t0s[] = {0, 1, -2.5, 1024, 0.1, 3.7, 1000.1, 1.7e9, 1e15};
  const double hs[] = {0x1p-10, 0.125, -0.125, 1e-3, 0.05, 0.3, 1, -0.3};
  const Limits limits[] = {
      {0, 10, 1e-4, 1},       {1e-6, 0.5, 1e-8, 1},   {0, 10, 1e-12, 0},       {0.1, 10, 1e-6, 1e3},
      {1e-9, 0.01, 1e-6, 1},  {0, 1, 0, 1},           {0, 1e-3, 1e-10, 1},     {0x1p-12, 0.5, 1e-9, 1},
  };
  long lines = 0;
  for (int e = srke; e <= sstfa; ++e) {
    const EntryInfo &info = entries[e];
    for (kiv_int n : {1, 3, 7})
      for (double cubic : cubics) {
        Setup s(static_cast<Entry>(e), n, cubic);
        std::vector<double> x0(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x0.size(); ++i) x0[i] = 1.0 + 0.5 * static_cast<double>(i);
        for (double t0 : t0s)
          for (double h : hs)
            for (const Limits &l : limits) {
              char t0_text[32];
              std::snprintf(t0_text, sizeof t0_text, "%g", t0);
              const std::string tail = exact_sums(info, t0, h, l) ? "_exact_sums" : std::string("_t0=") + t0_text;
              // One engine call.
              std::vector<double> x = x0;
              double t = t0, h_out = h;
              kiv_int status = -1;
              s.problem = Problem{cubic, 0.5};
              step(s.entry, s.call, n, s.b.data(), l, x.data(), &t, &h_out, s.work.data(), &status);
              print_line("call", s, t0, h, l, "", std::string(info.name) + "_call" + tail,
                         " status=" + std::to_string(status) + " t0=" + bits(t) + " h=" + bits(h_out) + s.calls(), x);
              ++lines;
              // A whole run over 2 (back over 1.5 for a negative H). eps = 0
              // with no floor runs until a no-progress rule ends it, which
              // is not what this corpus is for.
              if (l.eps == 0 && l.hmin == 0) continue;
              x = x0;
              const double t_end = h < 0 ? t0 - 1.5 : t0 + 2;
              const std::string outputs = run(s, l, t0, h, t_end, x);
              print_line("run", s, t0, h, l, " t=" + bits(t_end), std::string(info.name) + "_run" + tail, outputs, x);
              ++lines;
            }
      }
    // Whole runs over the sizes where the BLAS kernels change their blocking
    // (and the vector loops their split into blocks of 16), at two
    // tolerances and three thresholds P: forward from 0 to 1, and back from
    // 1 to 0.75, not further: backwards the decaying modes grow, by e^45
    // per unit of time at N = 64.
    for (kiv_int n : {1, 2, 3, 8, 16, 17, 33, 64})
      for (double cubic : cubics) {
        Setup s(static_cast<Entry>(e), n, cubic);
        std::vector<double> x0(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x0.size(); ++i) x0[i] = std::sin(static_cast<double>(i + 1) / 3) + 0.1;
        for (double eps : {1e-4, 1e-10})
          for (double p : {0.0, 1.0, 1e10})
            for (double t0 : {0.0, 1.0}) {
              const Limits l{1e-12, 1, eps, p};
              const double h = t0 == 0 ? 1 : 0.1, t_end = t0 == 0 ? 1 : 0.75;
              std::vector<double> x = x0;
              const std::string outputs = run(s, l, t0, h, t_end, x);
              print_line("run", s, t0, h, l, " t=" + bits(t_end), std::string(info.name) + "_sizes", outputs, x);
              ++lines;
            }
      }
  }
  std::fprintf(stderr, "%ld calls\n", lines);
}
