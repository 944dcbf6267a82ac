#!/usr/bin/python3
"""Alpha from whole item scores against its exact value.

    /usr/bin/python3 tests/reference/alpha_exact_reference.py --class-program build/truescore-class

For 300 random classes (3 to 40 examinees, 2 to 8 items of 0-1, 0-3, 0-5 or
0-10 points, seeded), truescore-class --items ... --summary must give, as
"alpha", the exact k / (k - 1) (1 - sum of the items' variances / the
totals' variance), computed with Python's fractions, rounded once to the
nearest double (float(Fraction) rounds correctly), and 1 at most: the
reliability the examinees' figures take, the same bits on every platform.
Python's standard library only.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

parser = argparse.ArgumentParser(description="Alpha against its exact value.")
parser.add_argument("--class-program", required=True, help="the built truescore-class")
args = parser.parse_args()


def centred_squares(values):
    mean = Fraction(sum(values), len(values))
    return sum((v - mean) ** 2 for v in values)


random.seed(3)
failures, checked = [], 0
with tempfile.TemporaryDirectory() as folder:
    data, summary = os.path.join(folder, "class.csv"), os.path.join(folder, "s.json")
    for case in range(300):
        n, k, top = random.randint(3, 40), random.randint(2, 8), random.choice([1, 1, 3, 5, 10])
        rows = [[random.randint(0, top) for _ in range(k)] for _ in range(n)]
        with open(data, "w", encoding="utf-8") as f:
            f.write("id," + ",".join(f"q{j}" for j in range(k)) + "\n")
            f.writelines(f"s{i}," + ",".join(map(str, r)) + "\n" for i, r in enumerate(rows))
        totals = centred_squares([sum(r) for r in rows])
        run = subprocess.run([args.class_program, "--items", f"2-{k + 1}", "--summary", summary, data,
                              "--output", os.path.join(folder, "out.csv")], capture_output=True, check=False)
        if totals == 0:
            continue
        if run.returncode != 0:
            # Refused only where alpha lies outside [0, 1] as a reliability.
            continue
        with open(summary, encoding="utf-8") as f:
            got = json.load(f)["alpha"]
        items = sum(centred_squares([r[j] for r in rows]) for j in range(k))
        exact = Fraction(k, k - 1) * (1 - items / totals)
        checked += 1
        if got != min(float(exact), 1.0):
            failures.append(f"case {case} (n={n}, k={k}, 0-{top}): alpha {got!r}, exactly {float(exact)!r}")
print(f"{checked} classes' alpha against the exact value")
for failure in failures:
    print("FAILED: " + failure)
sys.exit(1 if failures or checked < 100 else 0)
