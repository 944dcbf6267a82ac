#!/usr/bin/env python3
"""One run over five subjects against five runs of one subject each.

Writes a class of ROWS examinees (default 1,000,000) with five score
columns (2 % of the cells empty) to a temporary folder, then runs, on the
cores CORES (default 10,11, through taskset), alternately: truescore-class
with --score naming the five columns, and five runs each with --score
naming one of them, every run writing its CSV to the folder.  Checks once
that each subject's cells of the one run are those of its own run, then
prints per round the median wall time of the one run, of the five together,
their ratio, and the one run's peak resident memory per examinee per
subject.  Run from the source directory after building build/.
Usage: bench/subjects_ratio.py [ROUNDS [ROWS [CORES]]]
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
ROWS = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
CORES = sys.argv[3] if len(sys.argv) > 3 else "10,11"
PROGRAM = os.path.abspath("build/truescore-class")
SUBJECTS = ["国語", "数学", "英語", "理科", "社会"]


def timed(args, folder):
    """Wall seconds and peak resident bytes of one run (GNU time's %M: a
    child's own peak, not the pages it shares with this script before it
    runs the program)."""
    peak = os.path.join(folder, "peak")
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak, "taskset", "-c", CORES, PROGRAM] + args,
                   cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    seconds = time.perf_counter() - start
    with open(peak, encoding="ascii") as f:
        return seconds, int(f.read().split()[-1]) * 1024


with tempfile.TemporaryDirectory() as folder:
    r = random.Random(29)
    with open(os.path.join(folder, "class.csv"), "w", encoding="utf-8") as f:
        f.write("番号," + ",".join(SUBJECTS) + "\n")
        for i in range(1, ROWS + 1):
            cells = (str(r.randint(0, 100)) if r.random() > 0.02 else "" for _ in SUBJECTS)
            f.write(f"S{i}," + ",".join(cells) + "\n")
    together = ["--score", ",".join(SUBJECTS), "--reliability", "0.9", "--output", "all.csv", "class.csv"]
    alone = [["--score", s, "--reliability", "0.9", "--output", f"{s}.csv", "class.csv"] for s in SUBJECTS]

    timed(together, folder)
    for args in alone:
        timed(args, folder)
    for s, subject in enumerate(SUBJECTS):
        with open(os.path.join(folder, "all.csv"), encoding="utf-8-sig") as rows, \
                open(os.path.join(folder, f"{subject}.csv"), encoding="utf-8-sig") as own:
            next(rows)
            next(own)
            for row, line in zip(rows, own):
                if row.rstrip("\r\n").split(",")[1 + 9 * s:10 + 9 * s] != line.rstrip("\r\n").split(",")[1:]:
                    sys.exit(f"{subject}: {row} against {line}")

    ratios = []
    for _ in range(ROUNDS):
        one, five, memory = [], [], []
        for _ in range(3):
            seconds, peak = timed(together, folder)
            one.append(seconds)
            memory.append(peak)
            five.append(sum(timed(args, folder)[0] for args in alone))
        a, b = statistics.median(one), statistics.median(five)
        ratios.append(a / b)
        per = statistics.median(memory) / (ROWS * len(SUBJECTS))
        print(f"median {a:.3f} s / {b:.3f} s = {a / b:.3f}; {per:.0f} bytes an examinee a subject")
    print(f"median of the rounds' ratios: {statistics.median(ratios):.3f}")
