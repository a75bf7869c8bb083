/* SPDX-License-Identifier: BSD-3-Clause */
/* Calling the exponential engine from C through its integration loop: the
 * heat equation u_t = u_xx on (0, 1), u = 0 at both ends, by central
 * differences on n points, x' = B x, by kiv_run_sxpou with g = 0. From the
 * slowest mode of B, sin(pi i / (n + 1)), the exact solution is that mode
 * times exp(lambda t), lambda = -4 (n + 1)^2 sin^2(pi / (2 (n + 1))); the
 * engine, exact on the linear part, meets it to rounding. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "kiv_engine.h"

enum { points = 50 };

static void nothing(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *g) {
  (void)pass;
  (void)t;
  (void)x;
  for (kiv_int i = 0; i < *n; ++i) g[i] = 0.0;
}

int main(void) {
  const kiv_int n = points;
  const double pi = 3.14159265358979323846;
  const double d = (double)(n + 1) * (double)(n + 1);
  const double hmin = 1e-12, hmax = 0.1, eps = 1e-10, p = 1.0, t = 0.1;
  double *b = calloc((size_t)(n * n), sizeof(double));
  double *work = malloc(sizeof(double) * (size_t)(kiv_work_sxpou(n) + n)); /* the loop's work */
  double x[points], t0 = 0.0, h = t;
  kiv_int pass = 0;
  if (!b || !work) return 1;
  for (kiv_int i = 0; i < n; ++i) {
    b[i + i * n] = -2 * d; /* column by column */
    if (i > 0) b[i + (i - 1) * n] = d;
    if (i + 1 < n) b[i + (i + 1) * n] = d;
    x[i] = sin(pi * (double)(i + 1) / (double)(n + 1));
  }

  const kiv_int end = kiv_run_sxpou(&pass, b, nothing, &n, &hmin, &hmax, &eps, &p, x, &t0, &t, &h, work);
  free(work);
  free(b);
  if (end != KIV_RUN_REACHED) {
    printf("the run ended with %d at t = %g\n", (int)end, t0);
    return 1;
  }
  const double s = sin(pi / (2.0 * (double)(n + 1)));
  const double decay = exp(-4 * d * s * s * t);
  double worst = 0;
  for (kiv_int i = 0; i < n; ++i)
    worst = fmax(worst, fabs(x[i] - decay * sin(pi * (double)(i + 1) / (double)(n + 1))));
  printf("heat equation on %d points to t = %g: largest error %.1e against the exact solution\n", (int)n, t,
         worst);
  return worst < 1e-13 ? 0 : 1;
}
