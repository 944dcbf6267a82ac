#!/usr/bin/python3
"""How accurate the T score 50 + 10*calc_z_normal(p) is near p = 0 and p = 1,
measured against the normal quantile in 50-digit arithmetic (mpmath; Debian:
python3-mpmath), the 30-digit reference quantiles of tests/quantile_test.cpp,
and the figures of tests/estimate_test.cpp.  Run from the top of the source
tree (needs g++):

    /usr/bin/python3 tests/reference/quantile_reference.py

It compiles numeric/ into a shared library with the project's floating-point
flags (or loads the one given with --library, as CTest does) and calls
Calcz::calc_z_normal through ctypes, then prints:
- for p from 1e-12 to 1e-9 (6001 points, evenly spaced in log p), the largest
  |T - T_exact| in each bin, for p and for the double 1 - p;
- the largest error at and inside Calcz::p_resolvable: 2001 points of
  [p_resolvable, 2.5e-10] and 2001 of [2.5e-10, 0.5], again both sides;
- the exact quantile of each p the table test uses, to 30 digits;
- the exact figures of a few (r, N, k), to 17 digits.
T_exact is that of the double p the program hands over, z = sqrt(2) erfinv(2p - 1),
checked by putting it back into erfc.

It fails (status 1) when an error inside p_resolvable reaches the 3e-6 that
numeric/calc_z.hpp promises, or, with --program, when the dialogue prints a
figure that is not the exact one rounded to 0.1.  Without mpmath it says so
and returns 77, which CTest counts as skipped.
"""
import argparse
import ctypes
import math
import os
import subprocess
import sys
import tempfile

try:
    from mpmath import mp, mpf, erfc, erfinv, nint, nstr, sqrt
except ImportError:
    print("skipped: mpmath is missing (Debian: apt-get install python3-mpmath)")
    sys.exit(77)

parser = argparse.ArgumentParser(description="The normal quantile against 50-digit arithmetic.")
parser.add_argument("--library", help="a shared library of numeric/ (default: compile one with g++)")
parser.add_argument("--program", help="the built truescore, whose printed figures are checked")
args = parser.parse_args()

mp.dps = 50
P_RESOLVABLE = 2e-10  # Calcz::p_resolvable
T_BOUND = 3e-6  # the bound on |T - T_exact| inside p_resolvable, numeric/calc_z.hpp

if args.library:
    lib = ctypes.CDLL(os.path.abspath(args.library))
else:
    with tempfile.TemporaryDirectory() as tmp:
        so = os.path.join(tmp, "libnumeric.so")
        subprocess.run(["g++", "-std=c++20", "-O3", "-ffp-contract=off", "-shared", "-fPIC", "-o", so,
                        "numeric/adaptive_gl.cpp", "numeric/cum_normal.cpp", "numeric/calc_z.cpp"], check=True)
        lib = ctypes.CDLL(so)
calc_z_normal = lib._ZN5Calcz13calc_z_normalEd  # Calcz::calc_z_normal(double)
calc_z_normal.restype = ctypes.c_double
calc_z_normal.argtypes = [ctypes.c_double]


def exact_z(p):
    z = sqrt(2) * erfinv(2 * mpf(p) - 1)
    phi = erfc(-z / sqrt(2)) / 2
    assert abs(phi - p) <= mpf(10) ** -40 * min(p, 1 - mpf(p)), p
    return z


def t_error(p):
    return abs(mpf(50 + 10 * calc_z_normal(p)) - (50 + 10 * exact_z(p)))


def log_spaced(lo, hi, n):
    return [math.exp(math.log(lo) + i * (math.log(hi) - math.log(lo)) / (n - 1)) for i in range(n)]


def worst(ps):
    """The largest T error over ps and over 1 - ps, with the p where it occurs."""
    lower = max((t_error(p), p) for p in ps)
    upper = max((t_error(1.0 - p), 1.0 - p) for p in ps)
    return lower, upper


print("max |T - T_exact| by bin of p (near 1: of 1 - p)")
edges = [1e-12, 2e-12, 5e-12, 1e-11, 2e-11, 5e-11, 1e-10, 2e-10, 5e-10, 1e-9]
points = log_spaced(1e-12, 1e-9, 6001)
for lo, hi in zip(edges, edges[1:]):
    inside = [p for p in points if lo <= p < hi or (hi == edges[-1] and p == hi)]
    (e0, p0), (e1, p1) = worst(inside)
    print(f"  [{lo:.0e}, {hi:.0e})  near 0: {float(e0):.2e} (p = {p0:.4e})"
          f"  near 1: {float(e1):.2e} (1 - p = {1 - p1:.4e})")

failures = []
print(f"max |T - T_exact| for p_resolvable = {P_RESOLVABLE:g} <= p <= 1 - p_resolvable")
for lo, hi in ((P_RESOLVABLE, 2.5e-10), (2.5e-10, 0.5)):
    (e0, p0), (e1, p1) = worst(log_spaced(lo, hi, 2001))
    print(f"  [{lo:.2e}, {hi:.2e}]  near 0: {float(e0):.2e} (p = {p0:.4e})"
          f"  near 1: {float(e1):.2e} (1 - p = {1 - p1:.4e})")
    for e, p in ((e0, p0), (e1, p1)):
        if e >= T_BOUND:
            failures.append(f"|T - T_exact| = {float(e):.2e} at p = {p!r}, not below {T_BOUND:g}")

print("30-digit quantiles of the table test")
reviewer = (0.5000000000013262 - 0.5) / 1.0  # k = 0.5000000000013262, N = 1
largest_n = 2147483647.0
cases = [("1e-12", 1e-12), ("k = 0.5000000000013262, N = 1", reviewer), ("1e-11", 1e-11),
         ("1e-10", 1e-10), ("p_resolvable", P_RESOLVABLE), ("0.5/2147483647", 0.5 / largest_n),
         ("1e-9", 1e-9), ("1 - p_resolvable", 1.0 - P_RESOLVABLE),
         ("(2147483647 - 0.5)/2147483647", (largest_n - 0.5) / largest_n), ("1 - 1e-12", 1.0 - 1e-12)]
for name, p in cases:
    z = exact_z(p)
    print(f"  {name}: p = {p.hex()} z = {nstr(z, 30)} T = {nstr(50 + 10 * z, 12)}"
          f"  |T error| = {float(t_error(p)):.2e}")

# The figures of one examinee, from the exact quantile of the double p the
# program computes: T = 50 + 10z, its interval T -+ 1.96 SE with
# SE = 10 sqrt(1 - r); with a normal prior N(50, 10^2) the posterior mean
# M = (T + 50 (1 - r)) / (2 - r) and standard deviation S = 10 sqrt((1 - r) / (2 - r)).
print("exact figures (r, N, k): p z T, uniform interval, M, normal interval")
FIGURE_CASES = [(0.9, 40, 1), (0.9, 40, 40), (0.8, 40, 7.5), (0.8, 40, 20), (0.5, 200, 100.5),
                (0, 40, 1), (1, 40, 1), (0.7, 100000000, 1), (0.9, 2147483647, 1)]
for r, n, k in FIGURE_CASES:
    p = (k - 0.5) / n
    z = exact_z(p)
    t = 50 + 10 * z
    se = 10 * sqrt(1 - mpf(r))
    m = (t + 50 * (1 - mpf(r))) / (2 - mpf(r))
    s = 10 * sqrt((1 - mpf(r)) / (2 - mpf(r)))
    figures = [t, t - mpf("1.96") * se, t + mpf("1.96") * se, m, m - mpf("1.96") * s, m + mpf("1.96") * s]
    print(f"  ({r}, {n}, {k}): p = {p!r} z = {nstr(z, 17)}")
    print("    " + " ".join(nstr(f, 17) for f in figures))
    if not args.program:
        continue
    # The dialogue's six one-decimal figures: each the exact one rounded,
    # either way where it lies within 1e-6 of a tie.
    run = subprocess.run([args.program], input=f"{r}\n{n}\n{k}\n\n", capture_output=True, text=True,
                         env={"LC_ALL": "C.UTF-8"}, check=False)
    printed = [float(x) for line in run.stdout.splitlines() if "Mean = " in line
               for x in line.split("Mean = ")[1].replace("95%Invl = [", "").replace(",", " ")
               .replace("]", "").split()]
    if run.returncode != 0 or len(printed) != 6:
        failures.append(f"({r}, {n}, {k}): the program printed {run.stdout!r} (status {run.returncode})")
        continue
    for got, exact in zip(printed, figures):
        tenths = exact * 10
        if abs(tenths - nint(tenths)) > mpf("0.5") - mpf("1e-5") and abs(got * 10 - tenths) < 1:
            continue
        if round(got * 10) != int(nint(tenths)):
            failures.append(f"({r}, {n}, {k}): printed {got}, exactly {nstr(exact, 12)}")

for failure in failures:
    print("FAILED: " + failure)
sys.exit(1 if failures else 0)
