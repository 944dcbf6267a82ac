#!/usr/bin/python3
"""Every printed figure of every rank of every class of up to 1000 examinees,
for r = 0.8 and r = 0.9, against 50-digit arithmetic (mpmath; Debian:
python3-mpmath, with python3-gmpy2 for speed).  Run from the top of the
source tree after building:

    /usr/bin/python3 tests/reference/class_figures_reference.py --class-program build/truescore-class

For each N from 1 to --largest (default 1000) and each r, the class program
scores a class whose scores are 1 .. N, so that examinee k has rank k; its
six one-decimal figures (the uniform prior's mean and 95% interval, the
normal prior's) are compared with the exact figures of the double
p = (k - 0.5)/N the program computes, rounded to one decimal: z = sqrt(2)
erfinv(2p - 1), T = 50 + 10z, the interval T -+ 1.96 * 10 sqrt(1 - r), the
posterior mean M = (T + 50 (1 - r)) / (2 - r) and its interval M -+ 1.96 * 10
sqrt((1 - r) / (2 - r)).  An exact figure within 1e-6 of a tie may be
printed either way.  The quantile of 1 - p is minus that of p, so only the
lower half of the ranks needs the (costly) exact quantile.

It fails (status 1) on any figure that differs, and prints how many were
compared.  Without mpmath it says so and returns 77, which CTest counts as
skipped.
"""
import argparse
import os
import subprocess
import sys
from multiprocessing import Pool

try:
    from mpmath import mp, mpf, erfinv, nint, sqrt
except ImportError:
    print("skipped: mpmath is missing (Debian: apt-get install python3-mpmath)")
    sys.exit(77)

parser = argparse.ArgumentParser(description="The class program's figures against 50-digit arithmetic.")
parser.add_argument("--class-program", required=True, help="the built truescore-class")
parser.add_argument("--largest", type=int, default=1000, help="the largest class (default 1000)")
args = parser.parse_args()

mp.dps = 50
RELIABILITIES = ("0.8", "0.9")


def exact_z(p):
    return sqrt(2) * erfinv(2 * mpf(p) - 1)


def quantiles(n):
    """The exact z of every rank's p in a class of n, as mpf."""
    zs = {}
    for k in range(1, n + 1):
        p = (k - 0.5) / n
        mirror = (n - k + 1 - 0.5) / n
        if k <= n - k + 1:
            zs[k] = exact_z(p)
        else:
            zs[k] = -zs[n - k + 1] if 1 - mpf(mirror) == mpf(p) else exact_z(p)
    return [zs[k] for k in range(1, n + 1)]


def check(n):
    """The differences in a class of n, for both reliabilities."""
    zs = quantiles(n)
    csv = "score\n" + "".join(f"{k}\n" for k in range(1, n + 1))
    failures = []
    compared = 0
    for r_text in RELIABILITIES:
        run = subprocess.run([args.class_program, "--reliability", r_text, "-"], input=csv,
                             capture_output=True, text=True, env={"LC_ALL": "C.UTF-8"}, check=False)
        rows = run.stdout.splitlines()[1:]
        if run.returncode != 0 or len(rows) != n:
            return [f"N = {n}, r = {r_text}: status {run.returncode}, {len(rows)} rows: {run.stderr}"], 0
        r = mpf(r_text)
        se = 10 * sqrt(1 - r)
        s = 10 * sqrt((1 - r) / (2 - r))
        for row, z in zip(rows, zs):
            fields = row.split(",")
            k = int(fields[1])
            t = 50 + 10 * z
            m = (t + 50 * (1 - r)) / (2 - r)
            exact = [t, t - mpf("1.96") * se, t + mpf("1.96") * se, m, m - mpf("1.96") * s, m + mpf("1.96") * s]
            for got_text, value in zip(fields[2:], exact):
                compared += 1
                tenths = value * 10
                near_tie = abs(tenths - nint(tenths)) > mpf("0.5") - mpf("1e-5")
                got = int(got_text.replace(".", ""))  # the printed figure in tenths
                if near_tie and abs(got - tenths) < 1:
                    continue
                if got != int(nint(tenths)):
                    failures.append(f"N = {n}, k = {k}, r = {r_text}: printed {got_text}, exactly {float(value):.12f}")
    return failures, compared


def main():
    sizes = list(range(args.largest, 0, -1))  # the largest first, for an even share
    with Pool(os.cpu_count() or 1) as pool:
        results = pool.map(check, sizes, chunksize=4)
    failures = [f for fs, _ in results for f in fs]
    compared = sum(c for _, c in results)
    print(f"{compared} figures of classes of 1 to {args.largest} examinees, r = {', '.join(RELIABILITIES)}: "
          f"{len(failures)} differ from the exact figures rounded")
    for f in failures[:20]:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
