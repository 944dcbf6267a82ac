#!/usr/bin/python3
"""truescore-class --key against figures worked out here from the file itself
(Python's standard library only) and against R's psych.

    /usr/bin/python3 tests/reference/key_reference.py --class-program build/truescore-class

tests/data/keyed.csv holds 12 examinees' answers (A-D) to 5 items under a key
row (正答), one answer in full-width (ａ), one in lower case (c), one omitted;
item Q5 is keyed B while the upper group chose C.  The program is run with
the key row and with the key on the command line, and each run's --summary
must give the same items, each option's count, share, mean total and upper
and lower counts as computed below, Q5 alone flagged miskeyed, and each
item's proportions and item-total r as psych::score.multiple.choice gave them
(R 4.2, psych 2.2.9, the omission coded as a fifth answer so that it scores
wrong, as the program scores it):

    d <- read.csv("keyed_codes.csv")  # A-D as 1-4, the blank as 5
    score.multiple.choice(c(1, 3, 2, 4, 2), d, score = TRUE, short = FALSE)$item.stats

Then katakana answers with several right answers in an item, and the
refusals, each by its message.  Exits 1 on the first figure that differs.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser(description="truescore-class --key against independent figures.")
parser.add_argument("--class-program", required=True, help="the built truescore-class")
args = parser.parse_args()

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "data", "keyed.csv")
KEY = ["A", "C", "B", "D", "B"]

# psych's item.stats for the fixture: the share of each of A-D, and r.
PSYCH_SHARES = {
    "Q1": [7 / 12, 2 / 12, 2 / 12, 1 / 12],
    "Q2": [1 / 12, 2 / 12, 7 / 12, 2 / 12],
    "Q3": [2 / 12, 8 / 12, 1 / 12, 1 / 12],
    "Q4": [2 / 12, 1 / 12, 1 / 12, 7 / 12],
    "Q5": [1 / 12, 4 / 12, 6 / 12, 1 / 12],
}
PSYCH_R = {"Q1": 0.837906126823, "Q2": 0.589637644801, "Q3": 0.778936180334, "Q4": 0.589637644801,
           "Q5": 0.0}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(path, *options):
    with tempfile.TemporaryDirectory() as tmp:
        summary = os.path.join(tmp, "s.json")
        done = subprocess.run([args.class_program, "--lang", "en", *options, "--summary", summary, path],
                              capture_output=True, text=True, check=False)
        data = json.load(open(summary, encoding="utf-8")) if done.returncode == 0 else None
        return done, data


def fold(answer):
    """Full-width ASCII to ASCII, upper case: the few forms the fixture holds."""
    out = "".join(chr(ord(c) - 0xFEE0) if 0xFF01 <= ord(c) <= 0xFF5E else c for c in answer.strip())
    return out.upper()


def expected_options(rows, key):
    """Each item's options (sorted, the omission last) as the program should give them."""
    totals = [sum(fold(a) in k for a, k in zip(r, key)) for r in rows]
    order = sorted(range(len(rows)), key=lambda i: totals[i])  # stable: ties in file order
    g = math.ceil(0.27 * len(rows))
    lower, upper = set(order[:g]), set(order[-g:])
    items = []
    for j, k in enumerate(key):
        answers = sorted({fold(r[j]) for r in rows if r[j].strip()} | set(k)) + [""]
        options = []
        for a in answers:
            chose = [i for i, r in enumerate(rows) if fold(r[j]) == a]
            options.append({"answer": a, "count": len(chose), "share": len(chose) / len(rows),
                            "mean_total": sum(totals[i] for i in chose) / len(chose) if chose else None,
                            "upper": len(upper & set(chose)), "lower": len(lower & set(chose)),
                            "key": a in k})
        key_upper = sum(o["upper"] for o in options if o["key"])
        miskeyed = any(o["upper"] > key_upper for o in options if not o["key"] and o["answer"])
        items.append((options, miskeyed))
    return items


def close(a, b):
    return (a is None and b is None) or (a is not None and b is not None and abs(a - b) <= 1e-9)


def check_fixture():
    lines = open(FIXTURE, encoding="utf-8").read().splitlines()
    rows = [line.split(",")[1:] for line in lines[2:]]
    expected = expected_options(rows, [[k] for k in KEY])
    by_row, data = run(FIXTURE, "--items", "Q1-Q5", "--key", "正答")
    with tempfile.TemporaryDirectory() as tmp:
        # The same answers without the key row, the key given as text.
        bare = write(tmp, "bare.csv", "\n".join([lines[0]] + lines[2:]) + "\n")
        by_text, other = run(bare, "--items", "Q1-Q5", "--key", ",".join(KEY))
        # The key row under the examinees is found there too.
        moved = write(tmp, "moved.csv", "\n".join([lines[0]] + lines[2:] + [lines[1]]) + "\n")
        at_end, last = run(moved, "--items", "Q1-Q5", "--key", "正答")
    check(last is not None and data is not None and last["items"] == data["items"], f"key row last: {at_end.stderr}")
    check(by_row.returncode == 0 and by_text.returncode == 0, f"fixture runs: {by_row.stderr}{by_text.stderr}")
    if data is None or other is None:
        return
    check(data["items"] == other["items"] and data["alpha"] == other["alpha"], "key row and key text agree")
    check("line 2 (正答) left out as the key" in by_row.stderr, f"key row named: {by_row.stderr}")
    for item, (options, miskeyed) in zip(data["items"], expected):
        name = item["column"]
        check(item["key"] == [KEY[int(name[1]) - 1]], f"{name} key {item['key']}")
        got = item["options"]
        check([o["answer"] for o in got] == [o["answer"] for o in options], f"{name} answers {got}")
        for g, e in zip(got, options):
            for field in ("count", "upper", "lower", "key"):
                check(g[field] == e[field], f"{name} {e['answer']!r} {field}: {g[field]} != {e[field]}")
            for field in ("share", "mean_total"):
                check(close(g[field], e[field]), f"{name} {e['answer']!r} {field}: {g[field]} != {e[field]}")
        check(("miskeyed" in item["flags"]) == miskeyed, f"{name} miskeyed: {item['flags']}")
        check(all(close(o["share"], s) for o, s in zip(got[:4], PSYCH_SHARES[name])), f"{name} psych shares")
        check(close(item["item_total"], PSYCH_R[name]) or (PSYCH_R[name] == 0 and abs(item["item_total"] or 0) < 1e-12),
              f"{name} item-total r {item['item_total']} (psych {PSYCH_R[name]})")
        check(item["maximum"] == 1 and item["maximum_source"] == "key", f"{name} maximum")
    check([i["column"] for i in data["items"] if "miskeyed" in i["flags"]] == ["Q5"], "Q5 alone miskeyed")
    check("miskeyed?" in by_row.stderr, f"miskeyed in the item table: {by_row.stderr}")


def write(tmp, name, text):
    path = os.path.join(tmp, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def check_katakana_and_several_keys(tmp):
    # Half-width ｱ is ア; イ and ウ both score item 2; answers as digits score item 3.
    text = "No,P1,P2,P3\nn1,ｱ,イ,1\nn2,ア,ウ,2\nn3,イ,エ,1\nn4,ｳ,ｲ,3\nn5,ア,,1\n"
    path = write(tmp, "kana.csv", text)
    done, data = run(path, "--items", "P1-P3", "--key", "ア,イ/ウ,1", "--reliability", "0.8")
    check(done.returncode == 0, f"katakana run: {done.stderr}")
    if data is None:
        return
    p2 = data["items"][1]
    check(p2["key"] == ["イ", "ウ"], f"several keys: {p2['key']}")
    check([(o["answer"], o["count"], o["key"]) for o in p2["options"]] ==
          [("イ", 2, True), ("ウ", 1, True), ("エ", 1, False), ("", 1, False)], f"P2 options {p2['options']}")
    p1 = data["items"][0]
    check([(o["answer"], o["count"]) for o in p1["options"]] == [("ア", 3), ("イ", 1), ("ウ", 1), ("", 0)],
          f"P1 folded: {p1['options']}")
    # Totals: n1 3, n2 2, n3 1, n4 1, n5 2 (the blank wrong).
    check(close(data["mean"], 1.8) and data["examinees"] == 5, f"katakana totals: {data['mean']}")


def check_refusals(tmp):
    fixture = [FIXTURE, "--items", "Q1-Q5"]
    many = "No,Q1\n" + "".join(f"n{i},a{i}\n" for i in range(256))
    cases = [
        (fixture + ["--key", "A,C,B,D"], "the key has 4 answers, but there are 5 items"),
        (fixture + ["--key", "Answer"], "no row is labelled \"Answer\""),
        (fixture + ["--key", "A,,B,D,B"], "--key takes the key row's label"),
        ([FIXTURE, "--key", "正答"], "--key needs the item columns (--items)"),
        (fixture + ["--score", "Q1", "--key", "正答"], "--score cannot be given"),
        ([write(tmp, "blank.csv", "No,Q1,Q2\nKey,A,\nn1,A,B\n"), "--items", "Q1-Q2", "--key", "key"],
         "line 2, column 3"),
        ([write(tmp, "many.csv", many), "--items", "Q1", "--key", "A1,"], "more than 254 different answers"),
    ]
    for argv, says in cases:
        done = subprocess.run([args.class_program, "--lang", "en", *argv], capture_output=True, text=True,
                              check=False)
        check(done.returncode != 0 and says in done.stderr, f"{argv[1:]}: {done.returncode} {done.stderr!r}")


check_fixture()
with tempfile.TemporaryDirectory() as directory:
    check_katakana_and_several_keys(directory)
    check_refusals(directory)
print(f"{len(failures)} failures" if failures else "key: every figure as expected")
sys.exit(1 if failures else 0)
