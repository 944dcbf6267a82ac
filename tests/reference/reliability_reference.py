#!/usr/bin/python3
"""Reference values for tests/reliability_test.cpp, computed independently of
the program with NumPy and SciPy (Debian: python3-numpy, python3-scipy, which
the system Python at /usr/bin/python3 sees).

    /usr/bin/python3 tests/reference/reliability_reference.py

Prints, for each matrix below, Cronbach's alpha and Feldt's 95% interval to
17 significant digits.  Rows are examinees, columns items; None is a missing
score, and a row with one is left out whole before anything is computed.

With --class-program (as CTest runs it), each matrix also goes to the built
truescore-class as a CSV file with --items, and the run fails (status 1)
unless the reliability it reports is alpha to 1e-12 and its Feldt interval
the one above rounded to three decimals.  Without NumPy or SciPy it says so
and returns 77, which CTest counts as skipped.
"""
import argparse
import os
import re
import zipfile
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from scipy import stats
except ImportError as missing:
    print(f"skipped: {missing.name} is missing (Debian: apt-get install python3-numpy python3-scipy)")
    sys.exit(77)

parser = argparse.ArgumentParser(description="Cronbach's alpha and Feldt's interval with NumPy and SciPy.")
parser.add_argument("--class-program", help="the built truescore-class, whose figures are checked")
args = parser.parse_args()

MATRICES = {
    # 10 examinees x 6 items scored right (1) or wrong (0).
    "binary": [
        [1, 1, 1, 1, 1, 1],
        [1, 1, 1, 1, 1, 0],
        [1, 1, 1, 1, 0, 1],
        [1, 1, 1, 0, 1, 0],
        [1, 1, 0, 1, 0, 0],
        [1, 0, 1, 0, 0, 0],
        [1, 1, 0, 0, 0, 0],
        [0, 1, 0, 0, 1, 0],
        [1, 0, 0, 0, 0, 0],
        [0, 0, 0, 0, 0, 0],
    ],
    # 8 examinees x 4 items on a five-point scale.
    "likert": [
        [4, 5, 4, 5],
        [3, 4, 3, 3],
        [5, 5, 4, 4],
        [2, 3, 2, 3],
        [4, 4, 5, 4],
        [1, 2, 2, 1],
        [3, 3, 4, 2],
        [5, 4, 5, 5],
    ],
    # 7 examinees x 5 items with one missing score (the fourth examinee's):
    # alpha of the other six.
    "missing": [
        [2, 3, 3, 2, 4],
        [4, 4, 5, 3, 4],
        [1, 2, 1, 2, 2],
        [3, None, 3, 4, 3],
        [5, 4, 4, 5, 5],
        [3, 3, 2, 3, 2],
        [4, 5, 5, 4, 3],
    ],
}


def alpha_and_feldt(rows):
    x = np.array([r for r in rows if None not in r], dtype=float)
    n, k = x.shape
    item_variances = x.var(axis=0, ddof=1).sum()
    total_variance = x.sum(axis=1).var(ddof=1)
    alpha = k / (k - 1) * (1 - item_variances / total_variance)
    df1, df2 = n - 1, (n - 1) * (k - 1)
    lower = 1 - (1 - alpha) * stats.f.ppf(0.975, df1, df2)
    upper = 1 - (1 - alpha) * stats.f.ppf(0.025, df1, df2)
    return n, k, alpha, lower, upper


# The five-point matrix repeated to a million examinees: the same alpha, a
# much narrower interval.
MATRICES["likert_million"] = MATRICES["likert"] * 125_000

def class_program_figures(rows, folder):
    """n, k, the reliability and Feldt's interval as truescore-class reports them."""
    path = os.path.join(folder, "items.csv")
    with open(path, "w", encoding="utf-8") as f:
        f.write(",".join(f"q{i + 1}" for i in range(len(rows[0]))) + "\n")
        f.writelines(",".join("" if v is None else str(v) for v in row) + "\n" for row in rows)
    workbook = os.path.join(folder, "items.xlsx")
    # A missing score leaves its examinee out of alpha, as the figures here
    # are taken: --blank-items missing (by default a blank item counts 0).
    run = subprocess.run([args.class_program, "--items", f"1-{len(rows[0])}", "--blank-items", "missing", path,
                          "--output", workbook],
                         capture_output=True, text=True, env={"LC_ALL": "C.UTF-8"}, check=False)
    counts = re.search(r"（(\d+)項目、(\d+)人）", run.stderr)
    feldt = re.search(r"95%区間（Feldt） = \[([-0-9.]+), ([-0-9.]+)\]", run.stderr)
    if run.returncode != 0 or not (counts and feldt):
        return None, run.stderr
    # The summary shows r to three decimals; the workbook's summary sheet
    # keeps it whole (its third row, second cell).
    with zipfile.ZipFile(workbook) as book:
        summary = book.read("xl/worksheets/sheet2.xml").decode()
    r = re.search(r'<c r="B3"[^>]*><v>([^<]+)</v>', summary)
    if not r:
        return None, summary
    return (int(counts[2]), int(counts[1]), float(r[1]), float(feldt[1]), float(feldt[2])), run.stderr


def rounded_alike(printed, exact):
    """printed is exact to three decimals (either way within 1e-9 of a tie)."""
    thousandths = exact * 1000
    if abs(abs(thousandths - round(thousandths)) - 0.5) < 1e-6:
        return abs(printed * 1000 - thousandths) < 1
    return round(printed * 1000) == round(thousandths)


failures = []
with tempfile.TemporaryDirectory() as folder:
    for name, rows in MATRICES.items():
        n, k, alpha, lower, upper = alpha_and_feldt(rows)
        print(f"{name}: n={n} k={k} alpha={alpha:.17g} lower={lower:.17g} upper={upper:.17g}")
        if not args.class_program:
            continue
        got, stderr = class_program_figures(rows, folder)
        if got is None:
            failures.append(f"{name}: truescore-class said {stderr!r}")
        elif got[:2] != (n, k) or abs(got[2] - alpha) > 1e-12 or not rounded_alike(got[3], lower) \
                or not rounded_alike(got[4], upper):
            failures.append(f"{name}: truescore-class reports n={got[0]} k={got[1]} r={got[2]!r} "
                            f"Feldt [{got[3]}, {got[4]}]")

for failure in failures:
    print("FAILED: " + failure)
sys.exit(1 if failures else 0)
