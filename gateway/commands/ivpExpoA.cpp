// ivpExpoA('FA', 'FI', T0, T, X, H, Hmin, Hmax, eps, P): x' = A(t) x + b(t).
#include "bridge.h"
#include "messages.h"

namespace {
using namespace ivp;

constexpr UserFunctionSpec functions[] = {
    {"'FA'", Form::time, Shape::matrix, "x"},
    {"'FI'", Form::time, Shape::vector},
};

void step(Call &c, Step &s) {
  SXPOI(&c.pass, callback_time<0>, callback_time<1>, &s.n, &s.hmin, &s.hmax, &s.eps, &s.p, s.x, &s.t0, &s.h,
        s.work, &s.status);
}

constexpr CommandTable table{"ivpExpoA", "ivpExpoA", 10, false, functions, 2, msg::expo_a_output_count,
                             kiv_work_sxpoi, step};
}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  ivp::run_command(table, nlhs, plhs, nrhs, prhs);
}
