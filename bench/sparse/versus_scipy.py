#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""SciPy's BDF and Radau (solve_ivp, jac_sparsity: the Jacobian by differences
over the pattern's column groups) on the problems of versus_solve.m, beside the
ivpSolve runs that solve_lines.m wrote (versus_scipy.sh runs both).

versus_scipy.py PROBLEM FOLDER TOLERANCES REPEATS

PROBLEM is brusselator or heat2d; FOLDER holds solve_lines.m's files; each
SciPy run at rtol = atol = each of TOLERANCES, the median time of REPEATS.
Prints one table: SciPy's lines, then ivpSolve's with the time BDF and Radau
take at the same error (log-log interpolation on each method's own line
between the two tolerances whose errors bracket it; '-' where its line does
not reach that error) and the ratios."""
import math
import statistics
import sys
import time

import numpy as np
import scipy
from scipy.integrate import solve_ivp
from scipy.sparse import diags, identity, kron


def brusselator(n):
    # u and v interleaved on m = n / 2 points, as bench/problems/brusselator_rhs.m
    m = n // 2
    c = (1 / 50) * (m + 1) ** 2

    def f(t, x):
        u, v = x[0::2], x[1::2]
        lu = np.concatenate(([1.0], u[:-1])) - 2 * u + np.concatenate((u[1:], [1.0]))
        lv = np.concatenate(([3.0], v[:-1])) - 2 * v + np.concatenate((v[1:], [3.0]))
        out = np.empty_like(x)
        out[0::2] = 1 + u * u * v - 4 * u + c * lu
        out[1::2] = 3 * u - u * u * v + c * lv
        return out

    pattern = diags([1, 1, 1, 1, 1], [-2, -1, 0, 1, 2], shape=(n, n)).tolil()
    for j in range(n - 1):  # u_j and v_{j+1} (v_j and u_{j+1}) are not coupled
        if j % 2 == 1:
            pattern[j + 1, j] = 0
            pattern[j, j + 1] = 0
    x0 = np.empty(n)
    x0[0::2] = 1 + np.sin(2 * np.pi * np.arange(1, m + 1) / (m + 1))
    x0[1::2] = 3.0
    return f, pattern.tocsc(), x0, 10.0


def heat2d(n):
    # u_t = Laplace(u) + 1 / (1 + u^2) on the m-by-m interior grid, as heat2d_rhs.m
    m = round(math.sqrt(n))
    c = (m + 1) ** 2

    def f(t, x):
        u = x.reshape(m, m, order='F')
        p = np.zeros((m + 2, m + 2))
        p[1:-1, 1:-1] = u
        lap = p[:-2, 1:-1] + p[2:, 1:-1] + p[1:-1, :-2] + p[1:-1, 2:] - 4 * u
        return (c * lap + 1 / (1 + u * u)).reshape(-1, order='F')

    d = diags([1, 1, 1], [-1, 0, 1], shape=(m, m))
    pattern = (kron(identity(m), d) + kron(d, identity(m))) != 0
    return f, pattern.tocsc(), np.zeros(n), 1.0


def at_error(line, err):
    # The time of a method's line (error, time pairs) at error err.
    points = sorted((e, t) for e, t in line if e is not None)
    for (e0, t0), (e1, t1) in zip(points, points[1:]):
        if e0 <= err <= e1 and e0 > 0:
            w = (math.log(err) - math.log(e0)) / (math.log(e1) - math.log(e0))
            return math.exp(math.log(t0) + w * (math.log(t1) - math.log(t0)))
    return None


def text(v, form):
    return '-' if v is None else form % v


def main():
    problem, folder = sys.argv[1], sys.argv[2]
    tolerances = [float(v) for v in sys.argv[3].split(',')]
    repeats = int(sys.argv[4])
    runs = {}
    for line in open(f'{folder}/{problem}_ivpsolve.txt'):
        n, given, eps, steps, calls, jcalls, err, seconds = line.split()
        runs.setdefault(int(n), []).append((given, eps, int(steps), int(calls), int(jcalls), float(err),
                                            float(seconds)))
    print(f'SciPy {scipy.__version__}, NumPy {np.__version__}')
    print('| N | solver | tolerance | steps | f calls | J calls | LU | error at T | time (s) '
          '| BDF at that error (s) | Radau at that error (s) | time / BDF | time / Radau |')
    print('|---|---|---|---|---|---|---|---|---|---|---|---|---|')
    for n in sorted(runs):
        f, pattern, x0, T = (heat2d if problem == 'heat2d' else brusselator)(n)
        reference = np.loadtxt(f'{folder}/{problem}_{n}.reference')
        scale = np.max(np.abs(reference))
        lines = {}
        for method in ('BDF', 'Radau'):
            lines[method] = []
            for tol in tolerances:
                times = []
                for _ in range(repeats):
                    start = time.perf_counter()
                    r = solve_ivp(f, (0, T), x0, method=method, rtol=tol, atol=tol, jac_sparsity=pattern,
                                  t_eval=[T])
                    times.append(time.perf_counter() - start)
                if not r.success:
                    print(f'| {n} | SciPy {method} | rtol = atol {tol:.0e} | - | - | - | - | failed | - | | | | |')
                    continue
                err = float(np.max(np.abs(r.y[:, -1] - reference)) / scale)
                seconds = statistics.median(times)
                lines[method].append((err, seconds))
                print(f'| {n} | SciPy {method} | rtol = atol {tol:.0e} | - | {r.nfev} | {r.njev} | {r.nlu} '
                      f'| {err:.2e} | {seconds:.4f} | | | | |')
        for given, eps, steps, calls, jcalls, err, seconds in runs[n]:
            bdf, radau = at_error(lines['BDF'], err), at_error(lines['Radau'], err)
            name = 'ivpSolve, sparse J' if given == 'J' else 'ivpSolve, JPattern'
            print(f'| {n} | {name} | Eps {eps} | {steps} | {calls} | {jcalls} | - | {err:.2e} | {seconds:.4f} '
                  f'| {text(bdf, "%.4f")} | {text(radau, "%.4f")} '
                  f'| {text(None if bdf is None else seconds / bdf, "%.3f")} '
                  f'| {text(None if radau is None else seconds / radau, "%.3f")} |')


main()
