/* SPDX-License-Identifier: BSD-3-Clause */
/* The time of one SRKE step on its own, with a right-hand side that costs
 * next to nothing (a second difference on N points), in microseconds: what
 * the engine's vector operations cost, which the commands' user functions
 * otherwise hide. Built against two builds of kiv_rke, it compares them
 * (bench/package/README.md):
 *   cc -O2 -Iinclude bench/package/engine_step_time.c -Lbuild/em64t_ilp64 -lkiv_rke_em64t_ilp64 -lm
 *   ./a.out 4 30 200 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "kiv_engine.h"

static void chain(kiv_int *pass, const kiv_int *n, const double *t, const double *x, double *f) {
  (void)pass;
  (void)t;
  for (kiv_int i = 0; i < *n; ++i) f[i] = -2 * x[i] + (i > 0 ? x[i - 1] : 0) + (i + 1 < *n ? x[i + 1] : 0);
}

static double seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

int main(int argc, char **argv) {
  for (int a = 1; a < argc; ++a) {
    const kiv_int n = atoi(argv[a]);
    if (n < 1) return 1;
    double *x = malloc(sizeof(double) * (size_t)n);
    double *work = calloc((size_t)(7 * n), sizeof(double)); /* kiv_work_srke(n), also in builds before it was exported */
    const double hmin = 0, hmax = 1e9, eps = 1e-12, p = 1;
    kiv_int pass = 0, status;
    double best = INFINITY;
    for (int sample = 0; sample < 5; ++sample) { /* the best of five samples of 20,000 steps */
      const double start = seconds();
      for (int run = 0; run < 100; ++run) {
        for (kiv_int i = 0; i < n; ++i) x[i] = sin((double)i + 1);
        double t = 0, h = 0.01;
        for (int step = 0; step < 200; ++step)
          SRKE(&pass, chain, &n, &hmin, &hmax, &eps, &p, x, &t, &h, work, &status);
      }
      best = fmin(best, (seconds() - start) / 20000);
    }
    printf("SRKE, N = %d: %.2f us a step\n", (int)n, 1e6 * best);
    free(work);
    free(x);
  }
  return 0;
}
