#!/usr/bin/python3
"""A class read from a workbook against the same class read from CSV.

Writes a class of ROWS examinees (a name, ITEMS item columns and their
total) twice into a scratch folder: as class.xlsx with openpyxl (Debian's
python3-openpyxl), as a teacher's script or LibreOffice would write it, and
as class.csv (UTF-8, comma).  Checks that build/truescore-class writes the
same bytes for both, then runs it on the two alternately (CSV, workbook,
CSV, ...) so that both see the same machine load, and prints the median
wall and CPU time of each and the workbook's ratio to the CSV per round.
Run from the source directory after building build/.

Usage: bench/workbook_ratio.py [ROWS [ITEMS [ROUNDS [RUNS]]]]
"""
import csv
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import openpyxl

ROWS = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
ITEMS = int(sys.argv[2]) if len(sys.argv) > 2 else 10
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
RUNS = int(sys.argv[4]) if len(sys.argv) > 4 else 15
PROGRAM = "build/truescore-class"


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


with tempfile.TemporaryDirectory() as folder:
    random.seed(1)
    header = ["氏名"] + [f"問{i}" for i in range(1, ITEMS + 1)] + ["合計"]
    rows = []
    for n in range(ROWS):
        items = [random.randint(0, 5) for _ in range(ITEMS)]
        rows.append([f"生徒{n:06d}"] + items + [sum(items)])
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "成績"
    sheet.append(header)
    for row in rows:
        sheet.append(row)
    files = [os.path.join(folder, "class.csv"), os.path.join(folder, "class.xlsx")]
    with open(files[0], "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(header)
        writer.writerows(rows)
    book.save(files[1])
    for name in files:
        print(f"{os.path.basename(name)}: {os.path.getsize(name):,} bytes")

    commands = [[PROGRAM, "--reliability", "0.9", name] for name in files]
    outputs = [subprocess.run(c, capture_output=True, check=True).stdout for c in commands]
    if outputs[0] != outputs[1]:
        sys.exit("the workbook and the CSV do not give the same bytes")

    for _ in range(ROUNDS):
        wall = [[], []]
        cpu = [[], []]
        for _ in range(RUNS):
            for i, command in enumerate(commands):
                before = children_cpu()
                start = time.perf_counter()
                subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
                wall[i].append(time.perf_counter() - start)
                cpu[i].append(children_cpu() - before)
        w = [statistics.median(t) for t in wall]
        c = [statistics.median(t) for t in cpu]
        print(f"wall {w[1] * 1e3:.0f} ms / {w[0] * 1e3:.0f} ms = {w[1] / w[0]:.2f}   "
              f"CPU {c[1] * 1e3:.0f} ms / {c[0] * 1e3:.0f} ms = {c[1] / c[0]:.2f}")
