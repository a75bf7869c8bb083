// ivpStiff('F', 'FJ', 'FT', T0, T, X, H, Hmin, Hmax, eps, P): stiff
// x' = f(t, x) by a Rosenbrock method.
#include "bridge.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {
    {"'F'", Form::time_state, Shape::vector},
    {"'FJ'", Form::time_state, Shape::matrix, " by "},
    {"'FT'", Form::time_state, Shape::vector},
};

void step(Call &c, Step &s) {
  SSTFN(&c.pass, callback_time_state<0>, callback_time_state<1>, callback_time_state<2>, &s.n, &s.hmin,
        &s.hmax, &s.eps, &s.p, s.x, &s.t0, &s.h, s.work, &s.status);
}

constexpr CommandTable table{"ivpStiff", "ivpStiff", 11, false, functions, 3, nullptr, kiv_work_sstfn, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
