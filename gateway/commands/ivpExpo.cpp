// ivpExpo('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by the
// Lawson exponential method with the Jacobian split off.
#include "bridge.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by "},
};

void step(Call &c, Step &s) {
  SXPON(&c.pass, callback_time_state<0>, callback_time_state<1>, &s.n, &s.hmin, &s.hmax, &s.eps, &s.p, s.x,
        &s.t0, &s.h, s.work, &s.status);
}

constexpr CommandTable table{"ivpExpo", "ivpExpo", 10, false, functions, 2, nullptr, kiv_work_sxpon, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
