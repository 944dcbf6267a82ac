#!/usr/bin/env python3
"""Whole runs of truescore against the minimal program, side by side.

Runs the two programs alternately (A, B, A, B, ...) so that both see the
same machine load, each with stdin from the same file and stdout to
/dev/null, and prints the median wall time of each and their ratio per
round.  Run from the source directory after building build/ and the bench
preset.  Usage: bench/whole_run_ratio.py [ROUNDS [RUNS]]
"""
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = int(sys.argv[1]) if len(sys.argv) > 1 else 5
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 500
PROGRAMS = ["build/truescore", "build-bench/bench/minimal_dialogue"]

with tempfile.TemporaryFile() as answers:
    answers.write(b"0.9\n2147483647\n1\n\n")
    outputs = []
    for program in PROGRAMS:
        answers.seek(0)
        outputs.append(subprocess.run([program], stdin=answers, capture_output=True, check=True).stdout)
    if outputs[0] != outputs[1]:
        sys.exit("the two programs do not write the same bytes")

    ratios = []
    for _ in range(ROUNDS):
        times = [[], []]
        for _ in range(RUNS):
            for i, program in enumerate(PROGRAMS):
                answers.seek(0)
                start = time.perf_counter()
                subprocess.run([program], stdin=answers, stdout=subprocess.DEVNULL, check=True)
                times[i].append(time.perf_counter() - start)
        a, b = statistics.median(times[0]), statistics.median(times[1])
        ratios.append(a / b)
        print(f"median {a * 1e3:.2f} ms / {b * 1e3:.2f} ms = {a / b:.3f}")
    print(f"median of the rounds' ratios: {statistics.median(ratios):.3f}")
