// SPDX-License-Identifier: BSD-3-Clause
// Stiff problems of the test set for IVP solvers (Mazzia and Magherini), as
// the engine tests and bench/rosenbrock/rosenbrock_tables.cpp integrate
// them: the right-hand side f(y) and its Jacobian, column by column.
#pragma once

#include <algorithm>

namespace kiv::test_set {

// ROBER: Robertson's chemical kinetics, rate constants 0.04, 1e4 and 3e7.
inline void robertson(const double *y, double *o) {
  o[0] = -0.04 * y[0] + 1e4 * y[1] * y[2];
  o[1] = 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
  o[2] = 3e7 * y[1] * y[1];
}
inline void robertson_jacobian(const double *y, double *j) {
  j[0] = -0.04, j[1] = 0.04, j[2] = 0;
  j[3] = 1e4 * y[2], j[4] = -1e4 * y[2] - 6e7 * y[1], j[5] = 6e7 * y[1];
  j[6] = 1e4 * y[1], j[7] = -1e4 * y[1], j[8] = 0;
}

// HIRES: eight reactions of plant physiology.
inline void hires(const double *y, double *o) {
  o[0] = -1.71 * y[0] + 0.43 * y[1] + 8.32 * y[2] + 0.0007;
  o[1] = 1.71 * y[0] - 8.75 * y[1];
  o[2] = -10.03 * y[2] + 0.43 * y[3] + 0.035 * y[4];
  o[3] = 8.32 * y[1] + 1.71 * y[2] - 1.12 * y[3];
  o[4] = -1.745 * y[4] + 0.43 * y[5] + 0.43 * y[6];
  o[5] = -280 * y[5] * y[7] + 0.69 * y[3] + 1.71 * y[4] - 0.43 * y[5] + 0.69 * y[6];
  o[6] = 280 * y[5] * y[7] - 1.81 * y[6];
  o[7] = -o[6];
}
inline void hires_jacobian(const double *y, double *j) {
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
}

// Van der Pol's equation x'' = mu (1 - x^2) x' - x with mu = 1000 as a
// first-order system (VDPOL of the test set is the same trajectory, scaled).
inline void van_der_pol(const double *x, double *y) {
  y[0] = x[1];
  y[1] = 1000 * (1 - x[0] * x[0]) * x[1] - x[0];
}
inline void van_der_pol_jacobian(const double *x, double *j) {
  j[0] = 0, j[1] = -2000 * x[0] * x[1] - 1, j[2] = 1, j[3] = 1000 * (1 - x[0] * x[0]);
}

// OREGO: the Oregonator, Field and Noyes's model of the Belousov-Zhabotinskii
// reaction.
inline void orego(const double *y, double *o) {
  o[0] = 77.27 * (y[1] + y[0] * (1 - 8.375e-6 * y[0] - y[1]));
  o[1] = (y[2] - (1 + y[0]) * y[1]) / 77.27;
  o[2] = 0.161 * (y[0] - y[2]);
}
inline void orego_jacobian(const double *y, double *j) {
  j[0] = 77.27 * (1 - 2 * 8.375e-6 * y[0] - y[1]), j[1] = -y[1] / 77.27, j[2] = 0.161;
  j[3] = 77.27 * (1 - y[0]), j[4] = -(1 + y[0]) / 77.27, j[5] = 0;
  j[6] = 0, j[7] = 1 / 77.27, j[8] = -0.161;
}

}  // namespace kiv::test_set
