// ivpStiffA('F', 'FJ', T0, T, X, H, Hmin, Hmax, eps, P): stiff autonomous
// x' = f(x) by a Rosenbrock method. Its messages refer to the help of ivpStiff.
#include "bridge.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {
    {"'F'", Form::state, Shape::vector},
    {"'FJ'", Form::state, Shape::matrix, " by "},
};

void step(Call &c, Step &s) {
  SSTFA(&c.pass, callback_state<0>, callback_state<1>, &s.n, &s.hmin, &s.hmax, &s.eps, &s.p, s.x, &s.t0, &s.h,
        s.work, &s.status);
}

constexpr CommandTable table{"ivpStiffA", "ivpStiff", 10, false, functions, 2, nullptr, kiv_work_sstfa, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
