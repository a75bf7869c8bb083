/* SPDX-License-Identifier: BSD-3-Clause */
/* Calling the stiff engine from C through its integration loop: Robertson's
 * chemical reaction, x' = f(x), by kiv_run_sstfa over the output times 0.4,
 * 4 and 40, each run carrying on with the step the last one returned. At
 * t = 40 the state is checked against the reference of the problem's
 * literature (Hairer and Wanner's test set). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "kiv_engine.h"

static void robertson(kiv_int *pass, const kiv_int *n, const double *x, double *f) {
  (void)pass;
  (void)n;
  f[0] = -0.04 * x[0] + 1e4 * x[1] * x[2];
  f[1] = 0.04 * x[0] - 1e4 * x[1] * x[2] - 3e7 * x[1] * x[1];
  f[2] = 3e7 * x[1] * x[1];
}

static void robertson_jacobian(kiv_int *pass, const kiv_int *n, const double *x, double *j) {
  (void)pass;
  (void)n;
  /* column by column */
  const double columns[9] = {-0.04, 0.04, 0.0,
                             1e4 * x[2], -1e4 * x[2] - 6e7 * x[1], 6e7 * x[1],
                             1e4 * x[1], -1e4 * x[1], 0.0};
  for (int i = 0; i < 9; ++i) j[i] = columns[i];
}

int main(void) {
  const kiv_int n = 3;
  const double hmin = 1e-14, hmax = 40, eps = 1e-10, p = 1e-3;
  const double times[] = {0.4, 4.0, 40.0};
  const double reference[] = {0.7158270687193687, 9.185534764529270e-6, 0.2841637457458170};
  double x[3] = {1.0, 0.0, 0.0}, t0 = 0.0, h = 1e-6;
  kiv_int pass = 0;
  double *work = malloc(sizeof(double) * (size_t)(kiv_work_sstfa(n) + n)); /* the loop's work */
  if (!work) return 1;

  for (int k = 0; k < 3; ++k) {
    const kiv_int end = kiv_run_sstfa(&pass, robertson, robertson_jacobian, &n, &hmin, &hmax, &eps, &p, x, &t0,
                                      &times[k], &h, work);
    if (end != KIV_RUN_REACHED) {
      printf("the run ended with %d at t = %g\n", (int)end, t0);
      free(work);
      return 1;
    }
    printf("t = %4g: x = %.10f %.10e %.10f\n", t0, x[0], x[1], x[2]);
  }
  free(work);
  double worst = 0;
  for (int i = 0; i < 3; ++i) worst = fmax(worst, fabs(x[i] - reference[i]) / reference[i]);
  printf("largest relative difference from the reference at t = 40: %.1e\n", worst);
  return worst < 1e-8 ? 0 : 1;
}
