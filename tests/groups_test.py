#!/usr/bin/python3
"""truescore-class on a year group (tests/data/groups, made by LibreOffice:
make_groups.sh), its classes as the sheets of a workbook (--sheet all) and
as a 組 column of one sheet (--group):

    python3 tests/groups_test.py --class-program build/truescore-class

What must hold:
- a pupil's figures within her class are a run of her class's sheet alone
  with the whole's reliability, byte for byte; the whole's are a run of the
  one sheet that holds both classes, byte for byte; the sheets and the 組
  column give the same bytes, results and summary;
- every figure within a class is worked out here from the marks read from
  the workbook (Python's zipfile and statistics, not the program): the
  mid-rank k within the class, T and M with their intervals for the
  whole's r, the place; each class's N, mean, SD, Cronbach's alpha and SEM
  in points, sd * sqrt(1 - r);
- a sheet that lacks a column, and a group column that is not there, are
  refused in both languages, naming the sheet and the column;
- with several subjects (合計 by its items, 問5 a subject of its own), the
  sheets give the bytes the 組 column gives, and each subject's cells are
  its one-subject --sheet all run's, the group's name once after the ids;
- three subjects of marks (three_subjects.xlsx, one pupil absent from 数学):
  each subject's cells within the class are a one-subject run of that
  class's sheet, its cells within the year a one-subject run of both
  sheets' rows put together in one CSV (read from the workbook here), byte
  for byte; the 組 column gives the bytes the sheets give; 数学's k, T, M
  and places, within the class and within the year, worked out here; each
  subject's classes' frequency tables in the summary in the year's classes
  (its width and bounds), counted here with collections.Counter.
"""
import argparse
import collections
import csv
import io
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import zipfile
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sheets_test import figures, mid_ranks, printed_right  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "groups")
ITEMS = ["--items", "問1-問5", "--score", "合計"]
NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def sheet_rows(path, number):
    """The rows of sheet number (from 1) of a workbook as LibreOffice saves
    it: each a dict of column letters to the cell's text or number."""
    with zipfile.ZipFile(path) as z:
        strings = [si.findtext(".//m:t", "", NS) for si in
                   ElementTree.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS)]
        root = ElementTree.fromstring(z.read(f"xl/worksheets/sheet{number}.xml"))
    rows = []
    for row in root.iter(f"{{{NS['m']}}}row"):
        cells = {}
        for c in row.findall("m:c", NS):
            v = c.findtext("m:v", None, NS)
            if v is not None:
                cells[re.sub(r"\d", "", c.get("r"))] = strings[int(v)] if c.get("t") == "s" else float(v)
        rows.append(cells)
    return rows


def marks(path, number, first_item):
    """Each pupil's five item marks (None for blank ones), below the header
    row that starts with 番号 or 出席番号."""
    rows = sheet_rows(path, number)
    start = next(i for i, r in enumerate(rows) if str(r.get("A", "")).endswith("番号")) + 1
    letters = [chr(ord(first_item) + j) for j in range(5)]
    return [[r.get(c) for c in letters] for r in rows[start:] if r]


def alpha(table):
    """Cronbach's alpha over the rows with every item, variances with n - 1."""
    full = [row for row in table if None not in row]
    k = len(full[0])
    items = sum(statistics.variance([row[j] for row in full]) for j in range(k))
    return k / (k - 1) * (1 - items / statistics.variance([sum(row) for row in full]))


def run(program, *args):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LC_ALL"] = "C.UTF-8"
    with tempfile.TemporaryDirectory() as folder:
        summary = os.path.join(folder, "summary.json")
        done = subprocess.run([program, *args, "--summary", summary], capture_output=True, env=env,
                              check=False)
        text = open(summary, encoding="utf-8").read() if os.path.exists(summary) else ""
    return done.returncode, done.stdout.decode(), done.stderr.decode(), text


class Checks:
    def __init__(self):
        self.faults = []

    def that(self, ok, what):
        if not ok:
            self.faults.append(what)


def check_sources(program, check):
    """The sheets against each class alone and against the one sheet."""
    status, grouped, err, summary = run(program, os.path.join(HERE, "two_classes.xlsx"), "--sheet", "all", *ITEMS)
    check.that(status == 0, f"--sheet all: status {status}: {err}")
    check.that("メモ" in err and "2年3組" in err and "2年4組" in err, "--sheet all: the summary's groups")
    data = json.loads(summary)
    r_text = re.search(r'"reliability": ([0-9.e-]+)', summary).group(1)
    rows = list(csv.reader(io.StringIO(grouped)))[1:]
    for name in ("2年3組", "2年4組"):
        _, alone, err, _ = run(program, os.path.join(HERE, "two_classes.xlsx"), "--sheet", name, *ITEMS,
                               "--reliability", r_text)
        mine = [row for row in rows if row[10] == name]
        check.that([row[:2] + row[11:] for row in mine] == [row[:2] + row[2:]
                                                            for row in list(csv.reader(io.StringIO(alone)))[1:]],
                   f"{name} alone is not its figures within the group")
    status, by_column, err, by_column_summary = run(program, os.path.join(HERE, "one_sheet.xlsx"),
                                                    "--group", "組", *ITEMS)
    check.that(status == 0 and by_column == grouped, f"--group 組 is not --sheet all: {err}")
    check.that(by_column_summary == summary, "--group 組's summary is not --sheet all's")
    _, whole, _, _ = run(program, os.path.join(HERE, "one_sheet.xlsx"), *ITEMS)
    whole_lines = whole.splitlines()
    check.that(len(whole_lines) == len(grouped.splitlines()) and
               all(g.startswith(w + ",") for w, g in zip(whole_lines, grouped.splitlines())),
               "the whole's columns are not the run of both classes together")
    return rows, data


def check_figures(rows, data, check):
    """Every figure within a class, and each class's summary, worked out."""
    path = os.path.join(HERE, "two_classes.xlsx")
    tables = {"2年3組": marks(path, 1, "C"), "2年4組": marks(path, 2, "C")}
    r = alpha(tables["2年3組"] + tables["2年4組"])
    check.that(math.isclose(data["reliability"], r, rel_tol=1e-12), f"the whole's alpha {data['reliability']} != {r}")
    check.that([g["name"] for g in data["groups"]] == list(tables), "the groups' names and order")
    for group, (name, table) in zip(data["groups"], tables.items()):
        scores = [None if None in row else sum(row) for row in table]
        present = [s for s in scores if s is not None]
        totals = [sum(row) for row in table if None not in row]
        expected = {"examinees": len(present), "missing": len(scores) - len(present),
                    "mean": statistics.mean(present), "sd": statistics.stdev(present), "reliability": r,
                    "alpha": alpha(table), "sem_points": statistics.stdev(totals) * math.sqrt(1 - r)}
        for key, value in expected.items():
            check.that(math.isclose(group[key], value, rel_tol=1e-12), f"{name} {key}: {group[key]} != {value}")
        mine = [row for row in rows if row[10] == name]
        for row, k, s in zip(mine, mid_ranks(scores), scores):
            if k is None:
                check.that(row[11:] == [""] * 8, f"{name} {row[0]}: figures without a score")
                continue
            check.that(float(row[11]) == k, f"{name} {row[0]}: k {row[11]} != {k}")
            check.that(all(printed_right(t, v) for t, v in zip(row[12:18], figures(k, len(present), r))),
                       f"{name} {row[0]}: figures {row[12:18]}")
            check.that(int(row[18]) == 1 + sum(p > s for p in present), f"{name} {row[0]}: place {row[18]}")


def check_workbook(program, rows, data, check):
    """The workbook: the results sheet's group columns as the CSV's, its
    summary sheet's table of the whole and the groups as the JSON's."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "results.xlsx")
        status, _, err, _ = run(program, os.path.join(HERE, "two_classes.xlsx"), "--sheet", "all", *ITEMS,
                                "--output", out)
        check.that(status == 0, f"--output .xlsx: status {status}: {err}")
        results, summary = sheet_rows(out, 1), sheet_rows(out, 2)
    letters = [chr(ord("A") + c) for c in range(19)]
    for row, cells in zip(rows, results[1:]):
        check.that(cells.get("K") == row[10], f"workbook {row[0]}: group {cells.get('K')}")
        for letter, text in zip(letters[11:], row[11:]):
            check.that((letter not in cells) if text == "" else cells.get(letter) == float(text),
                       f"workbook {row[0]} {letter}: {cells.get(letter)} != {text}")
    top = next(i for i, r in enumerate(summary) if r.get("B") == "全体")
    check.that([summary[top].get(c) for c in "CD"] == [g["name"] for g in data["groups"]],
               "the summary sheet's groups")
    by_label = {r.get("A"): r for r in summary[top + 1:]}
    for label, key in (("受験者数N", "examinees"), ("欠測", "missing"), ("α係数", "alpha"),
                       ("得点の平均", "mean"), ("測定の標準誤差（点）", "sem_points")):
        # libxlsxwriter writes 16 significant digits.
        shown = [by_label.get(label, {}).get(c) for c in "CD"]
        check.that(all(v is not None and math.isclose(v, g[key], rel_tol=1e-15)
                       for v, g in zip(shown, data["groups"])), f"the summary sheet's {label}: {shown}")


def check_refusals(program, check):
    cases = [
        (["two_classes.xlsx", "--sheet", "all", "--keep", "備考"], 1, ("シート「2年3組」", 'sheet "2年3組"'), "備考"),
        (["renamed.xlsx", "--sheet", "all"], 1, ("シート「2年4組」", 'sheet "2年4組"'), "「番号」|\"番号\""),
        (["one_sheet.xlsx", "--group", "クラス"], 1, ("列「クラス」", 'column "クラス"'), "クラス"),
        (["one_sheet.xlsx", "--group", " "], 2, ("値が必要", "needs a value"), "--group"),
    ]
    for args, expected, sheet, column in cases:
        for lang, names in zip(("ja", "en"), sheet):
            status, out, err, _ = run(program, os.path.join(HERE, args[0]), *args[1:], "--reliability", "0.8",
                                      "--lang", lang)
            check.that(status == expected and out == "" and names in err and re.search(column, err),
                       f"{' '.join(args)} --lang {lang}: status {status}: {err}")


def check_subjects(program, check):
    """Two subjects within the classes, by the sheets and by the column."""
    subjects = ["--score", "合計,問5", "--items", "合計=問1-問5", "--reliability", "問5=0.7"]
    status, by_sheets, err, summary = run(program, os.path.join(HERE, "two_classes.xlsx"), "--sheet", "all",
                                          *subjects)
    check.that(status == 0 and "空のシートは読みませんでした：「メモ」" in err, f"subjects --sheet all: {err}")
    status, by_column, err, column_summary = run(program, os.path.join(HERE, "one_sheet.xlsx"), "--group", "組",
                                                 *subjects)
    check.that(status == 0 and by_column == by_sheets and column_summary == summary,
               f"subjects: --group 組 is not --sheet all: {err}")
    rows = list(csv.reader(io.StringIO(by_sheets)))
    alone = [list(csv.reader(io.StringIO(run(program, os.path.join(HERE, "two_classes.xlsx"), "--sheet", "all",
                                             *one)[1])))
             for one in (ITEMS, ["--score", "問5", "--reliability", "0.7"])]
    joined = [a[:1] + a[10:11] + a[1:10] + a[11:] + b[1:10] + b[11:] for a, b in zip(*alone)]
    joined[0] = [name if c < 2 else ("合計 " if c < 19 else "問5 ") + name for c, name in enumerate(joined[0])]
    check.that(rows == joined, "subjects: a subject's cells are not its one-subject --sheet all run's")
    for lang, sheet in (("ja", "シート「2年4組」: 科目「合計」: "), ("en", 'sheet "2年4組": subject 合計: ')):
        status, out, err, _ = run(program, os.path.join(HERE, "renamed.xlsx"), "--sheet", "all", *subjects,
                                  "--lang", lang)
        check.that(status == 1 and out == "" and sheet in err and re.search("「番号」|\"番号\"", err),
                   f"subjects renamed.xlsx --lang {lang}: status {status}: {err}")


SUBJECTS = ["国語", "数学", "英語"]
THREE = ["--score", ",".join(SUBJECTS), "--reliability", "0.85"]


def year_pupils():
    """Each class's pupils of three_subjects.xlsx, read with zipfile: the
    number, name and three marks (None for a blank), below the header."""
    classes = {}
    for number, name in ((1, "2年3組"), (2, "2年4組")):
        rows = sheet_rows(os.path.join(HERE, "three_subjects.xlsx"), number)
        start = next(i for i, r in enumerate(rows) if r.get("A") == "番号") + 1
        classes[name] = [[r.get(c) for c in "ABCDE"] for r in rows[start:] if r]
    return classes


def places(scores):
    """1 + the number of higher scores, None for a missing one."""
    present = [s for s in scores if s is not None]
    return [None if s is None else 1 + sum(p > s for p in present) for s in scores]


def check_group_distributions(subjects, classes, check):
    """Each class's frequency table in the year's classes of width w: a
    score s in the class from floor(s / w) w, the top in the last class.
    subjects: (a subject's summary, its marks' place in classes' rows)."""
    for subject, i in subjects:
        year = subject["distribution"]
        if not year or not all(group.get("distribution") for group in subject["groups"]):
            check.that(False, f"{subject['name']}: no frequency table of the year and of each class")
            continue
        lowers = [c["lower"] for c in year["classes"]]
        for group, (name, pupils) in zip(subject["groups"], classes.items()):
            scores = [row[i] for row in pupils if row[i] is not None]
            counted = collections.Counter(min(math.floor(s / year["width"]) * year["width"], lowers[-1])
                                          for s in scores)
            table = group["distribution"]
            got = [(c["lower"], c["upper"], c["label"]) for c in table["classes"]]
            cumulative = [sum(counted[x] for x in lowers[:j + 1]) for j in range(len(lowers))]
            check.that(table["width"] == year["width"] and
                       got == [(c["lower"], c["upper"], c["label"]) for c in year["classes"]] and
                       [c["count"] for c in table["classes"]] == [counted[x] for x in lowers] and
                       [c["cumulative"] for c in table["classes"]] == cumulative and
                       all(math.isclose(c["share"], counted[x] / len(scores)) and
                           math.isclose(c["cumulative_share"], k / len(scores))
                           for c, x, k in zip(table["classes"], lowers, cumulative)),
                       f"{subject['name']} {name}: the frequency table {table}")


def check_three_subjects(program, check):
    """Three subjects within two classes against each class alone and
    against the year's rows in one CSV, and 数学 worked out."""
    path = os.path.join(HERE, "three_subjects.xlsx")
    status, grouped, err, summary = run(program, path, "--sheet", "all", *THREE)
    check.that(status == 0, f"three subjects --sheet all: status {status}: {err}")
    status, by_column, err, column_summary = run(program, os.path.join(HERE, "three_subjects_one_sheet.xlsx"),
                                                 "--group", "組", *THREE)
    check.that(status == 0 and by_column == grouped and column_summary == summary,
               f"three subjects: --group 組 is not --sheet all: {err}")
    rows = list(csv.reader(io.StringIO(grouped)))
    classes = year_pupils()
    check.that([row[1] for row in rows[1:]] == [name for name, pupils in classes.items() for _ in pupils],
               "three subjects: the rows' classes")
    with tempfile.TemporaryDirectory() as folder:
        year = os.path.join(folder, "year.csv")
        with open(year, "w", encoding="utf-8", newline="") as f:
            out = csv.writer(f, lineterminator="\n")
            out.writerow(["番号", "組", "氏名", *SUBJECTS])
            for name, pupils in classes.items():
                for number, pupil, *scores in pupils:
                    out.writerow([int(number), name, pupil, *("" if s is None else int(s) for s in scores)])
        for i, subject in enumerate(SUBJECTS):
            first = 2 + 17 * i
            mine = [row[:1] + row[first:first + 17] for row in rows[1:]]
            within = []
            for name in classes:
                alone = run(program, path, "--sheet", name, "--score", subject, "--reliability", "0.85")[1]
                within += [row[:2] + row[2:10] for row in list(csv.reader(io.StringIO(alone)))[1:]]
            check.that([row[:2] + row[10:] for row in mine] == within,
                       f"{subject}: the figures within the class are not its sheet's alone")
            whole = run(program, year, "--score", subject, "--reliability", "0.85")[1]
            check.that([row[:10] for row in mine] == [row[:10] for row in list(csv.reader(io.StringIO(whole)))[1:]],
                       f"{subject}: the figures within the year are not both classes' rows together")
    one = json.loads(run(program, path, "--sheet", "all", "--score", "数学", "--reliability", "0.85")[3])
    check_group_distributions([(s, 2 + i) for i, s in enumerate(json.loads(summary)["subjects"])]
                              + [(dict(one, name="数学 alone"), 3)], classes, check)
    # 数学 worked out: k, T, M and their intervals, the place, within each class and the year.
    scores = {name: [row[3] for row in pupils] for name, pupils in classes.items()}
    year_scores = scores["2年3組"] + scores["2年4組"]
    within = []
    for name in classes:
        n = sum(s is not None for s in scores[name])
        within += [(k, place, n) for k, place in zip(mid_ranks(scores[name]), places(scores[name]))]
    overall = list(zip(mid_ranks(year_scores), places(year_scores)))
    n_year = sum(s is not None for s in year_scores)
    for row, s, (k, place), (k_in, place_in, n_in) in zip(rows[1:], year_scores, overall, within):
        cells = row[2 + 17:2 + 34]
        if s is None:
            check.that(cells == [""] * 17, f"数学 {row[0]} {row[1]}: figures without a score: {cells}")
            continue
        for (first, k_got, kk, n, p), what in (((1, cells[1], k, n_year, place), "year"),
                                               ((9, cells[9], k_in, n_in, place_in), "class")):
            shown = cells[first + 1:first + 7]
            check.that(float(k_got) == kk and int(cells[first + 7]) == p and
                       all(printed_right(t, v) for t, v in zip(shown, figures(kk, n, 0.85))),
                       f"数学 {row[0]} {row[1]} within the {what}: k {k_got} != {kk}, place, or {shown}")


def main():
    parser = argparse.ArgumentParser(description="truescore-class on a year group's sheets.")
    parser.add_argument("--class-program", required=True)
    program = parser.parse_args().class_program
    check = Checks()
    rows, data = check_sources(program, check)
    check_figures(rows, data, check)
    check_workbook(program, rows, data, check)
    check_refusals(program, check)
    check_subjects(program, check)
    check_three_subjects(program, check)
    for fault in check.faults:
        print(fault)
    print(f"groups: {len(check.faults)} faults")
    return 1 if check.faults else 0


if __name__ == "__main__":
    sys.exit(main())
