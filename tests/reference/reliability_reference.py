#!/usr/bin/python3
"""Reference values for tests/reliability_test.cpp, computed independently of
the program with NumPy and SciPy (Debian: python3-numpy, python3-scipy, which
the system Python at /usr/bin/python3 sees).

    /usr/bin/python3 tests/reference/reliability_reference.py

Prints, for each matrix below, Cronbach's alpha and Feldt's 95% interval to
17 significant digits.  Rows are examinees, columns items; None is a missing
score, and a row with one is left out whole before anything is computed.
"""
import numpy as np
from scipy import stats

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

for name, rows in MATRICES.items():
    n, k, alpha, lower, upper = alpha_and_feldt(rows)
    print(f"{name}: n={n} k={k} alpha={alpha:.17g} lower={lower:.17g} upper={upper:.17g}")
