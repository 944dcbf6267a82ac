#!/usr/bin/python3
"""A class scored with its item analysis against the same class scored with
a reliability given.

Writes a class of ROWS examinees with ITEMS items of 0 or 1 (`id,Q1..,total`,
each examinee answering right with a probability of their own) into a
scratch folder, then runs build/truescore-class on it alternately with
`--items 2-(ITEMS+1) --score (ITEMS+2)` and with `--reliability 0.9 --score
(ITEMS+2)`, both with `--output`, so that both see the same machine load.
Prints, per round, the median wall time and peak resident memory of each,
the ratio of the times, and the item run's bytes per examinee beyond one a
cell.  Pin it to cores to measure on them: `taskset -c 10,11
bench/item_ratio.py`.  Run from the source directory after building build/.

Usage: bench/item_ratio.py [ROWS [ITEMS [ROUNDS [RUNS [PROGRAM]]]]]

ITEM_RATIO_ALL=1 prints every pair of times too.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy

ARGS = sys.argv[1:] if sys.argv[1:2] != ["--write"] else sys.argv[3:]
ROWS = int(ARGS[0]) if len(ARGS) > 0 else 1_000_000
ITEMS = int(ARGS[1]) if len(ARGS) > 1 else 20
ROUNDS = int(ARGS[2]) if len(ARGS) > 2 else 3
RUNS = int(ARGS[3]) if len(ARGS) > 3 else 7
PROGRAM = ARGS[4] if len(ARGS) > 4 else "build/truescore-class"


def write_class(name):
    rng = numpy.random.default_rng(1)
    ability = rng.random(ROWS)
    right = (rng.random((ROWS, ITEMS)) < ability[:, None]).astype(numpy.int64)
    table = numpy.column_stack([numpy.arange(ROWS), right, right.sum(axis=1)])
    with open(name, "w", encoding="utf-8", newline="") as f:
        f.write("id," + ",".join(f"Q{i}" for i in range(1, ITEMS + 1)) + ",total\n")
        numpy.savetxt(f, table, fmt="%d", delimiter=",")


def run(command):
    """Wall seconds and peak resident kilobytes of one run."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{' '.join(command)} failed")
    return wall, usage.ru_maxrss


if sys.argv[1:2] == ["--write"]:
    write_class(sys.argv[2])
    sys.exit()

with tempfile.TemporaryDirectory() as folder:
    name = os.path.join(folder, "items.csv")
    # Written by a process of its own, so that the runs start from a small
    # one (a child's peak memory counts its parent's pages until it starts
    # the program).
    subprocess.run([sys.executable, __file__, "--write", name] + sys.argv[1:3], check=True)
    print(f"{ROWS:,} examinees, {ITEMS} items: {os.path.getsize(name):,} bytes")
    out = os.path.join(folder, "out.csv")
    score = ["--score", str(ITEMS + 2), name, "--output", out]
    commands = [[PROGRAM, "--items", f"2-{ITEMS + 1}"] + score, [PROGRAM, "--reliability", "0.9"] + score]
    for _ in range(ROUNDS):
        wall = [[], []]
        peak = [[], []]
        for _ in range(RUNS):
            for i, command in enumerate(commands):
                w, p = run(command)
                wall[i].append(w)
                peak[i].append(p)
        if os.environ.get("ITEM_RATIO_ALL"):
            print(" ".join(f"{a * 1e3:.0f}/{b * 1e3:.0f}" for a, b in zip(*wall)))
        w = [statistics.median(t) for t in wall]
        p = [statistics.median(m) for m in peak]
        per_examinee = (p[0] * 1024 - ROWS * ITEMS) / ROWS
        print(f"items {w[0] * 1e3:.0f} ms {p[0] / 1024:.0f} MB, reliability {w[1] * 1e3:.0f} ms "
              f"{p[1] / 1024:.0f} MB: time {w[0] / w[1]:.2f}, {per_examinee:.0f} bytes an examinee "
              f"beyond one a cell")
