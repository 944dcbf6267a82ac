#!/usr/bin/python3
"""Two builds of truescore-class side by side on the same large cohort.

Writes a cohort of ROWS examinees to a scratch folder: with SCORES
"distinct", bench/class_bench's (every score different, so the quantiles
weigh most), with "few", scores of one decimal from 0.0 to 100.0 (1,001
values, so reading and writing weigh most).  Checks that both programs
write the same bytes for "--reliability 0.9 cohort.csv --output out.csv"
(or that one's rows begin with the other's, the header aside: a build
that adds columns after the earlier one's, and says how many more bytes
it writes),
then runs them alternately (A, B, A, B, ...) so that both see the same
machine load, and prints each round's median wall and CPU time of each and
B's ratio to A.  With OUTPUT "stdout", both write to standard output (a
file) in place of "--output out.csv".  For "is this change as fast as before": build the earlier
commit in another folder (a git worktree) and give both programs.

Usage: bench/two_builds.py PROGRAM_A PROGRAM_B [ROWS [ROUNDS [RUNS [SCORES [OUTPUT]]]]]
"""
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time

if len(sys.argv) < 3:
    sys.exit(__doc__)
PROGRAMS = sys.argv[1:3]
ROWS = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
ROUNDS = int(sys.argv[4]) if len(sys.argv) > 4 else 3
RUNS = int(sys.argv[5]) if len(sys.argv) > 5 else 5
SCORES = sys.argv[6] if len(sys.argv) > 6 else "distinct"
OUTPUT = sys.argv[7] if len(sys.argv) > 7 else "file"
if OUTPUT not in ("file", "stdout"):
    sys.exit('OUTPUT is "file" or "stdout"')


def run(program, cohort, out):
    """One run of program on cohort, its results in out."""
    if OUTPUT == "file":
        subprocess.run([program, "--reliability", "0.9", cohort, "--output", out],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    else:
        with open(out, "wb") as f:
            subprocess.run([program, "--reliability", "0.9", cohort], stdout=f, stderr=subprocess.DEVNULL,
                           check=True)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


with tempfile.TemporaryDirectory() as folder:
    random.seed(1)
    cohort = os.path.join(folder, "cohort.csv")
    with open(cohort, "w", encoding="utf-8", newline="") as f:
        f.write("id,score\n")
        for n in range(1, ROWS + 1):
            if SCORES == "few":
                f.write(f"S{n},{random.randint(0, 1000) / 10}\n")
            else:
                v = n * 7919 % 10000019
                f.write(f"S{n},{v // 10}.{v % 10}\n")
    outputs = []
    for i, program in enumerate(PROGRAMS):
        out = os.path.join(folder, f"out{i}.csv")
        run(program, cohort, out)
        with open(out, "rb") as f:
            outputs.append(f.read())
    if outputs[0] != outputs[1]:
        # A later build may name its columns otherwise and add columns after
        # the earlier one's: its rows must still begin with the earlier rows.
        rows = [o.splitlines() for o in outputs]
        short, long = (0, 1) if len(outputs[0]) < len(outputs[1]) else (1, 0)
        extends = len(rows[0]) == len(rows[1]) and all(
            b.startswith(a + b",") for a, b in zip(rows[short][1:], rows[long][1:]))
        if not extends:
            sys.exit("the two programs do not write the same rows")
        print(f"{'AB'[long]} writes {len(outputs[long]) / len(outputs[short]):.3f} times "
              f"{'AB'[short]}'s bytes: its header differs and it adds columns after the other's, "
              "whose cells are the same")

    out = os.path.join(folder, "out.csv")
    for _ in range(ROUNDS):
        wall = [[], []]
        cpu = [[], []]
        for _ in range(RUNS):
            for i, program in enumerate(PROGRAMS):
                before = children_cpu()
                start = time.perf_counter()
                run(program, cohort, out)
                wall[i].append(time.perf_counter() - start)
                cpu[i].append(children_cpu() - before)
        w = [statistics.median(t) for t in wall]
        c = [statistics.median(t) for t in cpu]
        print(f"wall {w[1]:.3f} s / {w[0]:.3f} s = {w[1] / w[0]:.3f}   "
              f"CPU {c[1]:.3f} s / {c[0]:.3f} s = {c[1] / c[0]:.3f}")
