// ivpExpoU(B, 'FU', T0, T, X, H, Hmin, Hmax, eps, P): x' = B x + g(t, x).
#include "bridge.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {{"'FU'", Form::time_state, Shape::vector}};

void step(Call &c, Step &s) {
  SXPOU(&c.pass, s.b, callback_time_state<0>, &s.n, &s.hmin, &s.hmax, &s.eps, &s.p, s.x, &s.t0, &s.h, s.work,
        &s.status);
}

constexpr CommandTable table{"ivpExpoU", "ivpExpoU", 10, true, functions, 1, nullptr, kiv_work_sxpou, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
