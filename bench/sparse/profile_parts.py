#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""perf script's samples (on stdin) by part of an ivpSolve run: each sample
in the part of the frame nearest its leaf that belongs to one (the first
of PARTS that the frame matches); the shares of the samples inside
ivpSolve's driver (the MEX call), and of all of the process."""
import collections
import sys

PARTS = [
    ('the user functions (F, J), through Octave', ['host::call_octave']),
    ('KLU: refactorisations', ['klu_l_refactor', 'klu_refactor']),
    ('KLU: full factorisations, analysis', ['klu_l_factor', 'klu_factor', 'klu_l_analyze', 'klu_analyze']),
    ('KLU: condition estimates', ['klu_l_rcond', 'klu_rcond']),
    ('KLU: solves', ['klu_l_solve', 'klu_solve']),
    ('kiv_stf: the stages, the sparse solve, W formed', ['libkiv_stf']),
    ("the driver's memory (taken, zeroed, given back)", ['mxCalloc', 'mxRealloc', 'mxFree']),
    ('CheckJacobian', ['structured_check', 'check_jacobian', 'driver::check']),
    ('the stepper (outputs, dense output)', ['EngineStepper', 'OutputTimes', 'Pieces']),
    ('the rest of the driver', ['ivpDriver.mex']),
]


def main():
    counts = collections.Counter()
    total = inside = 0
    stack = []

    def flush():
        nonlocal total, inside
        if not stack:
            return
        total += 1
        frames = ' | '.join(stack)
        if 'mexFunction' not in frames:
            return
        inside += 1
        for frame in stack:  # from the leaf
            for name, keys in PARTS:
                if any(k in frame for k in keys):
                    counts[name] += 1
                    return
        counts['the rest of the MEX call (Octave, the C library)'] += 1

    for line in sys.stdin:
        if not line.strip():
            flush()
            stack.clear()
        elif line[0] in ' \t':
            stack.append(line.strip())
    flush()
    print('| part | of the driver call | of the process |')
    print('|---|---|---|')
    names = [name for name, _ in PARTS] + ['the rest of the MEX call (Octave, the C library)']
    for name in names:
        print(f'| {name} | {100 * counts[name] / max(inside, 1):.1f}% | {100 * counts[name] / max(total, 1):.1f}% |')
    print(f'| the driver call, all | 100% | {100 * inside / max(total, 1):.1f}% |')


main()
