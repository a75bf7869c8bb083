// ivpRK('F', T0, T, X, H, Hmin, Hmax, eps, P): x' = f(t, x) by England's pair.
#include "bridge.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {{"'F'", Form::time_state, Shape::vector}};

void step(Call &c, Step &s) {
  SRKE(&c.pass, callback_time_state<0>, &s.n, &s.hmin, &s.hmax, &s.eps, &s.p, s.x, &s.t0, &s.h, s.work,
       &s.status);
}

constexpr CommandTable table{"ivpRK", "ivpRK", 9, false, functions, 1, nullptr, kiv_work_srke, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
