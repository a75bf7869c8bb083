/* SPDX-License-Identifier: BSD-3-Clause */
/* The exact results of every engine entry on a table of problems, one line a
 * run, in hexadecimal: two builds of the engines give the same results when
 * their outputs are equal (bench/README.md, "Package size"). The problem is
 * u' = D u + u - u^3 + s sin(3t) on N points (D a scaled second difference),
 * run from 0 to 1 by whole steps, the last one cut to land on 1. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kiv_engine.h"

static double forcing; /* s */
static long evaluations;

static double d(kiv_int n) { return 0.05 * (double)(n + 1) * (double)(n + 1); }

static void diffusion(kiv_int n, double *b) {
  memset(b, 0, sizeof(double) * (size_t)(n * n));
  for (kiv_int i = 0; i < n; ++i) {
    b[i + i * n] = -2 * d(n);
    if (i > 0) b[i + (i - 1) * n] = d(n);
    if (i + 1 < n) b[i + (i + 1) * n] = d(n);
  }
}

static void reaction(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  (void)pass;
  ++evaluations;
  for (kiv_int i = 0; i < *n; ++i) out[i] = x[i] - x[i] * x[i] * x[i] + forcing * sin(3 * *t);
}

static void rhs(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  reaction(pass, n, t, x, out);
  for (kiv_int i = 0; i < *n; ++i) {
    out[i] -= 2 * d(*n) * x[i];
    if (i > 0) out[i] += d(*n) * x[i - 1];
    if (i + 1 < *n) out[i] += d(*n) * x[i + 1];
  }
}

static void jacobian(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  (void)pass;
  (void)t;
  diffusion(*n, out);
  for (kiv_int i = 0; i < *n; ++i) out[i + i * *n] += 1 - 3 * x[i] * x[i];
}

static void time_derivative(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *out) {
  (void)pass;
  (void)x;
  for (kiv_int i = 0; i < *n; ++i) out[i] = 3 * forcing * cos(3 * *t);
}

static void rhs_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
  const double t = 0;
  rhs(pass, n, &t, x, out);
}

static void jacobian_x(kiv_int *pass, const kiv_int *n, const double *x, double *out) {
  const double t = 0;
  jacobian(pass, n, &t, x, out);
}

static void matrix_t(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
  (void)pass;
  diffusion(*n, out);
  for (kiv_int i = 0; i < *n * *n; ++i) out[i] *= 1 + 0.5 * sin(*t);
}

static void forcing_t(kiv_int *pass, const kiv_int *n, const double *t, double *out) {
  (void)pass;
  for (kiv_int i = 0; i < *n; ++i) out[i] = cos(*t);
}

enum entry { RKE, XPON, XPOI, XPOU, STFN, STFA };
static const char *names[] = {"SRKE", "SXPON", "SXPOI", "SXPOU", "SSTFN", "SSTFA"};

static void run(enum entry e, kiv_int n, double eps, double p) {
  const double hmin = 1e-12, hmax = 1, t_end = 1;
  int64_t size = 0;
  switch (e) {
    case RKE: size = kiv_work_srke(n); break;
    case XPON: size = kiv_work_sxpon(n); break;
    case XPOI: size = kiv_work_sxpoi(n); break;
    case XPOU: size = kiv_work_sxpou(n); break;
    case STFN: size = kiv_work_sstfn(n); break;
    case STFA: size = kiv_work_sstfa(n); break;
  }
  if (size < 1) return;
  double *work = calloc((size_t)size, sizeof(double));
  double *x = malloc(sizeof(double) * (size_t)n);
  double *b = malloc(sizeof(double) * (size_t)(n * n));
  for (kiv_int i = 0; i < n; ++i) x[i] = sin((double)(i + 1) / 3) + 0.1;
  diffusion(n, b);
  double t = 0, h = 1;
  kiv_int pass = 0, status = KIV_STATUS_OK;
  long steps = 0;
  evaluations = 0;
  while (t < t_end && steps < 100000) {
    if (h > t_end - t) h = t_end - t;
    switch (e) {
      case RKE: SRKE(&pass, rhs, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status); break;
      case XPON: SXPON(&pass, rhs, jacobian, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status); break;
      case XPOI: SXPOI(&pass, matrix_t, forcing_t, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status); break;
      case XPOU: SXPOU(&pass, b, reaction, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status); break;
      case STFN:
        SSTFN(&pass, rhs, jacobian, time_derivative, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status);
        break;
      case STFA: SSTFA(&pass, rhs_x, jacobian_x, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status); break;
    }
    ++steps;
    if (status != KIV_STATUS_OK) break;
  }
  printf("%s n=%d eps=%g p=%g status=%d steps=%ld evaluations=%ld t=%a h=%a x=", names[e], (int)n, eps, p,
         (int)status, steps, evaluations, t, h);
  for (kiv_int i = 0; i < n; ++i) printf(" %a", x[i]);
  printf("\n");
  free(work);
  free(b);
  free(x);
}

int main(void) {
  static const kiv_int sizes[] = {1, 2, 3, 8, 16, 17, 33, 64};
  static const double tolerances[] = {1e-4, 1e-10};
  static const double thresholds[] = {0, 1, 1e10};
  for (int s = 0; s < 2; ++s) {
    forcing = s;
    for (size_t i = 0; i < sizeof sizes / sizeof *sizes; ++i)
      for (size_t j = 0; j < sizeof tolerances / sizeof *tolerances; ++j)
        for (size_t k = 0; k < sizeof thresholds / sizeof *thresholds; ++k)
          for (int e = RKE; e <= STFA; ++e) run((enum entry)e, sizes[i], tolerances[j], thresholds[k]);
  }
  return 0;
}
