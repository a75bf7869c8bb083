// Six-stage, stiffly accurate, L-stable Rosenbrock methods of order 4 with an
// embedded order-3 solution, in the transformed form of Hairer and Wanner
// (Solving ODEs II, section IV.7, (7.25)):
//   (1/(h gamma) I - J) k_i = f(t0 + c_i h, x0 + sum_j a_ij k_j)
//                             + sum_j (c_ij / h) k_j + h d_i f_t(t0, x0)
//   embedded  x5 = x0 + sum_j a_5j k_j + k5   (stage 6's argument)
//   result    x6 = x5 + k6,  error estimate k6.
// Stages 5 and 6 are evaluated at t0 + h.
#pragma once

namespace kiv::rodas {

struct Table {
  double gamma;
  double c2, c3, c4;          // nodes of stages 2 to 4 (stages 5, 6: 1)
  double d1, d2, d3, d4;      // multiples of h f_t (stages 5, 6: 0)
  double a[4][4];             // a[i][j]: stage i+2 argument, increment j+1
  double c[5][5];             // c[i][j]: stage i+2 right-hand side, increment j+1
};

// RODASP (Rodas4P): G. Steinebach, "Order-reduction of ROW-methods for DAEs
// and method of lines applications", Preprint 1741, TH Darmstadt, 1995; it
// keeps order 4 on linear parabolic problems where RODAS loses it. Digits of
// the transformed form as distributed with RODAS-type codes; the tests check
// the order conditions of both tables.
inline constexpr Table rodasp = {
    0.25,
    0.75, 0.21, 0.63,
    0.25, -0.5, -0.023504, -0.0362,
    {{3.0},
     {1.831036793486759, 0.4955183967433795},
     {2.304376582692669, -0.05249275245743001, -1.176798761832782},
     {-7.170454962423024, -4.741636671481785, -16.31002631330971, -1.062004044111401}},
    {{-12.0},
     {-8.791795173947035, -2.207865586973518},
     {10.81793056857153, 6.780270611428266, 19.53485944642410},
     {34.19095006749676, 15.49671153725963, 54.74760875964130, 14.16005392148534},
     {34.62605830930532, 15.30084976114473, 56.99955578662667, 18.40807009793095, -5.714285714285717}},
};

// RODAS of Hairer and Wanner (Solving ODEs II, section VI.3; rodas.f, METH = 1),
// kept as the cross-check of the engine and of the table above.
inline constexpr Table rodas = {
    0.25,
    0.386, 0.21, 0.63,
    0.25, -0.1043, 0.1035, -0.03620000000000023,
    {{1.544},
     {0.9466785280815826, 0.2557011698983284},
     {3.314825187068521, 2.896124015972201, 0.9986419139977817},
     {1.221224509226641, 6.019134481288629, 12.53708332932087, -0.6878860361058950}},
    {{-5.6688},
     {-2.430093356833875, -0.2063599157091915},
     {-0.1073529058151375, -9.594562251023355, -20.47028614809616},
     {7.496443313967647, -10.24680431464352, -33.99990352819905, 11.70890893206160},
     {8.083246795921522, -7.981132988064893, -31.52159432874371, 16.31930543123136, -6.058818238834054}},
};

}  // namespace kiv::rodas
