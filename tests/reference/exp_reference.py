#!/usr/bin/python3
"""How accurate numeric::exponential is on the arguments the normal kernel
gives it, against 50-digit arithmetic (mpmath; Debian: python3-mpmath, with
python3-gmpy2 for speed), side by side with the C library's exp (glibc's,
through Python's math.exp) on the same arguments.  Run from the top of the
source tree (needs g++):

    /usr/bin/python3 tests/reference/exp_reference.py --points 10000000

It compiles numeric/ into a shared library with the project's floating-point
flags (or loads the one given with --library, as CTest does), and for
arguments -x*x/2 with x drawn (a fixed seed) in four ranges: [0, 6.3], where
nearly every call falls; (6.3, 37.5], the deep tail; (37.5, 38.6], where the
kernel's values are subnormal; and [0, 1e-3], where e^x is nearly 1; plus
the edges themselves.  It prints, for each range and overall, the largest
error in units in the last place of the exact value (the subnormals'
spacing below the smallest normal double) and the share of results that
are the exact value correctly rounded, for both functions.

It fails (status 1) when numeric::exponential's largest error exceeds 0.52
ulp, or when it is correctly rounded less often than the C library's exp on
the same arguments.  Without mpmath it says so and returns 77, which CTest
counts as skipped.
"""
import argparse
import ctypes
import math
import os
import random
import subprocess
import sys
import tempfile

try:
    from mpmath import mp, mpf, exp as mp_exp, frexp, ldexp
except ImportError:
    print("skipped: mpmath is missing (Debian: apt-get install python3-mpmath)")
    sys.exit(77)

parser = argparse.ArgumentParser(description="numeric::exponential against 50-digit arithmetic.")
parser.add_argument("--library", help="a shared library of numeric/ (default: compile one with g++)")
parser.add_argument("--points", type=int, default=200000, help="arguments drawn (default 200000)")
args = parser.parse_args()

mp.dps = 50
MAX_ULP = 0.52

if args.library:
    lib = ctypes.CDLL(os.path.abspath(args.library))
else:
    here = os.path.dirname(os.path.abspath(__file__))
    numeric = os.path.join(here, "..", "..", "numeric")
    tmp = tempfile.mkdtemp()
    so = os.path.join(tmp, "libnumeric.so")
    subprocess.run(["g++", "-std=c++20", "-O2", "-ffp-contract=off", "-shared", "-fPIC", "-o", so,
                    os.path.join(numeric, "exponential.cpp")], check=True)
    lib = ctypes.CDLL(so)
exponential = lib._ZN7numeric11exponentialEd  # numeric::exponential(double)
exponential.restype = ctypes.c_double
exponential.argtypes = [ctypes.c_double]

SMALLEST_NORMAL = mpf(2) ** -1022


def ulp_of(exact):
    """The spacing of the doubles at the exact value."""
    if exact < SMALLEST_NORMAL:
        return mpf(2) ** -1074
    _, e = frexp(exact)  # exact = m 2^e, 1/2 <= m < 1
    return mpf(2) ** (e - 53)


def errors(x):
    """The errors of both functions at x, in ulps."""
    exact = mp_exp(mpf(x))
    u = ulp_of(exact)
    ours = abs(mpf(exponential(x)) - exact) / u
    libc = abs(mpf(math.exp(x)) - exact) / u
    return ours, libc


def arguments(rng, lo, hi, n):
    for _ in range(n):
        x = rng.uniform(lo, hi)
        yield -0.5 * x * x


def main():
    rng = random.Random(20261215)
    n = args.points
    ranges = [("[0, 6.3]", 0.0, 6.3, n * 6 // 10), ("(6.3, 37.5]", 6.3, 37.5, n * 2 // 10),
              ("(37.5, 38.6]", 37.5, 38.6, n // 10), ("[0, 1e-3]", 0.0, 1e-3, n // 10)]
    edges = [0.0, -0.0, -5e-324, -1e-300, -2.0 ** -54, -2.0 ** -53, -0.5 * 6.3 * 6.3, -0.5 * 37.5 ** 2,
             -708.3964185322641, -708.39641853226412, -0.5 * 38.6 ** 2, -745.1332191019411]
    print("|error| in ulps, against 50-digit mpmath; correctly rounded share"
          "           ours (numeric::exponential)         C library's exp")
    total = [0, 0.0, 0, 0.0, 0]
    failures = []
    for name, lo, hi, count in ranges + [("edges", None, None, len(edges))]:
        points = edges if lo is None else arguments(rng, lo, hi, count)
        worst_ours = worst_libc = 0.0
        right_ours = right_libc = done = 0
        for x in points:
            ours, libc = errors(x)
            worst_ours = max(worst_ours, float(ours))
            worst_libc = max(worst_libc, float(libc))
            right_ours += ours <= 0.5
            right_libc += libc <= 0.5
            done += 1
        print(f"  -x*x/2, x in {name:13} {done:9} points   max {worst_ours:.4f}  correct "
              f"{100 * right_ours / done:8.4f}%      max {worst_libc:.4f}  correct {100 * right_libc / done:8.4f}%")
        total = [total[0] + right_ours, max(total[1], worst_ours), total[2] + right_libc,
                 max(total[3], worst_libc), total[4] + done]
    right_ours, worst_ours, right_libc, worst_libc, done = total
    print(f"  all {done} points: ours max {worst_ours:.4f} ulp, correct {100 * right_ours / done:.4f}%;"
          f" C library max {worst_libc:.4f} ulp, correct {100 * right_libc / done:.4f}%")
    if worst_ours > MAX_ULP:
        failures.append(f"largest error {worst_ours:.4f} ulp, above {MAX_ULP}")
    if right_ours < right_libc:
        failures.append(f"correctly rounded {right_ours} times, the C library's exp {right_libc} times")
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
