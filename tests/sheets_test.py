#!/usr/bin/python3
"""truescore-class on the class sheets of tests/data/sheets, as LibreOffice
and Gnumeric save them (their NOTES.md says how each was made), one case per
layout and file:

    LOCPATH=build/tests/locales python3 tests/sheets_test.py --class-program build/truescore-class

Each case is a file, a locale, the options a teacher would give, and what
must come out: either status 0 with the right N, every pupil's row in order
with the right score, rank and figures, and the summary naming what was read
(the header's line, the rows left out, the score column, the encoding); or a
refusal (status 1 or 2) naming the option that reads the file right.  No
case may end with status 0 and a wrong N.

What is right is worked out here, not taken from the program: the pupils'
marks are read from the CSV that LibreOffice saved (for a workbook, the CSV
it saved from the same sheet) with Python's csv module, ranked with
mid-ranks for ties, and each figure computed from the rank's p = (k - 0.5)/N
with statistics.NormalDist: T = 50 + 10 z with T -+ 1.96 * 10 sqrt(1 - r),
and M = (T + 50 (1 - r)) / (2 - r) with M -+ 1.96 * 10 sqrt((1 - r)/(2 - r)),
each rounded to one decimal (a value within 1e-6 of a tie may be printed
either way).  The place, where the output has that column, is 1 + the number
of higher scores.  Alpha is R's psych::alpha on the same marks (the commands
are beside the values).

Each case says what the program must do to read it (needs) where a plain
reading misreads the file ("layout", "score", "encoding", "outputs"); the
run lists every case that fails with that note, and fails (status 1) if any
does.  --only NAME runs the cases whose name starts with NAME (several:
comma-separated); --emulator WINE... runs the Windows program under Wine,
its results written to a CSV file (--output) and read from there.
"""
import argparse
import csv
import io
import math
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from fractions import Fraction
from statistics import NormalDist

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "sheets")


@dataclass(frozen=True)
class Sheet:
    """Where a sheet's pupils are in the CSV that holds its marks: lines
    counted from 1 as the file's own, columns from 0."""
    csv: str
    encoding: str
    pupils: tuple  # first and last line of the pupils' rows
    items: range  # the item columns
    delimiter: str = ","
    decimal_comma: bool = False


A = Sheet("a_title_summary_sjis.csv", "cp932", (4, 43), range(2, 22))
A_GNUMERIC = Sheet("a_title_summary_gnumeric.csv", "utf-8", (4, 43), range(2, 22))
B = Sheet("b_points_row.csv", "utf-8", (3, 34), range(2, 22))
C = Sheet("c_two_row_header_sjis.csv", "cp932", (3, 37), range(2, 22))
D = Sheet("d_german_1252.csv", "cp1252", (2, 25), range(3, 13), ";", True)
E = Sheet("e_english_date_gnumeric.csv", "utf-8", (2, 27), range(2, 12))
F = Sheet("f_remarks_sjis.csv", "cp932", (2, 31), range(2, 12))
G = Sheet("g_katakana_sjis.csv", "cp932", (2, 21), range(2, 10))
H = Sheet("h_total_mismatch.csv", "utf-8", (2, 31), range(2, 22))
I = Sheet("i_rating_blanks.csv", "utf-8", (2, 31), range(1, 13))


def one_line(*alternatives):
    """A pattern for a line of the summary that holds every part of one of
    the alternatives (each a tuple of patterns), in any order."""
    return "(?m)" + "|".join("^" + "".join(f"(?=[^\\n]*(?:{p}))" for p in parts) for parts in alternatives)


def span(first, last):
    return rf"(?<!\d){first}\s*[-–〜~～]\s*{last}(?!\d)"


def header_line(line):
    """The summary names line `line` as the header."""
    alternatives = [(rf"(?<![\d\-–〜~～]){line}行目", "見出し"), (rf"\bline {line}\b", "header")]
    if line == 1:
        alternatives.append(("first (row|line)", "header"))
    return f"header on line {line}", one_line(*alternatives)


def header_lines(first, last):
    """The summary names lines first-last as the header."""
    return (f"header on lines {first}-{last}",
            one_line((span(first, last) + "行目", "見出し"), ("(lines|rows) " + span(first, last), "header")))


def skipped(first, last):
    """The summary names the lines above the header as skipped."""
    return f"lines {first}-{last} skipped", one_line((span(first, last) + "行目",), ("lines " + span(first, last),))


def left_out(line, label):
    """The summary names line `line`, labelled `label`, as a row left out."""
    return f"line {line} ({label}) left out", one_line((rf"(?<!\d){line}(?!\d)", re.escape(label)))


def score_column(number, name):
    """The summary names column `number`, headed `name`, as the score."""
    return (f"score column {number} {name}",
            one_line(("得点|[Ss]core", rf"(?<!\d){number}(?!\d)", re.escape(name))))


def encoding(pattern):
    return f"encoding {pattern}", pattern


def sheet(name):
    """A workbook's summary names the sheet read, where a CSV's names its encoding."""
    return f"sheet {name}", one_line((re.escape(name),))


SJIS = encoding(r"Shift_JIS|CP932")
UTF8 = encoding(r"UTF-8")
CP1252 = encoding(r"Windows-1252|CP1252")


@dataclass(frozen=True)
class Scored:
    """Status 0: `n` pupils scored, ids from columns `ids` of the sheet."""
    n: int
    ids: tuple
    alpha: float = None
    blanks_missing: bool = False


@dataclass(frozen=True)
class Refused:
    """Status 1 or 2, the summary or messages matching every pattern."""
    names: str  # a pattern: the option to add, or what the message must name


@dataclass(frozen=True)
class Case:
    name: str
    file: str
    locale: str
    args: tuple
    sheet: Sheet
    expect: object
    said: tuple = ()  # (what, pattern) pairs that stderr must match
    # What the program must do to read it right where a plain reading
    # misreads it: "layout" (the header found below title lines or over two
    # rows, summary and points rows left out), "score" (the score column by
    # its meaning, totals checked, blanks on a rating scale refused),
    # "encoding" (Shift_JIS and Windows-1252 told apart by content),
    # "outputs" (several id columns).
    needs: tuple = field(default_factory=tuple)


R = ("--reliability", "0.8")
JA, DE, EN = "ja_JP.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"
A_SAID = (header_line(3), skipped(1, 2), left_out(44, "平均"), left_out(45, "最高点"))
CASES = [
    # A title and a date line above the header, two absentees (items blank,
    # their copied =SUM 0), rows of averages and highest marks under the class.
    Case("a_xlsx", "a_title_summary.xlsx", JA, R + ("--id", "氏名"), A, Scored(38, (1,)),
         A_SAID + (score_column(23, "合計"), sheet("2年3組")), ("layout", "score")),
    Case("a_sjis", "a_title_summary_sjis.csv", JA, R + ("--id", "氏名"), A, Scored(38, (1,)),
         A_SAID + (score_column(23, "合計"), SJIS), ("layout", "score")),
    Case("a_gnumeric", "a_title_summary_gnumeric.csv", JA, R + ("--id", "氏名"), A_GNUMERIC, Scored(38, (1,)),
         A_SAID + (score_column(23, "合計"), UTF8), ("layout", "score")),
    # psych::alpha(na.omit(read.csv("a_title_summary_sjis.csv", fileEncoding="CP932", skip=2)[1:40, 3:22]))
    Case("a_items", "a_title_summary_sjis.csv", JA, R + ("--items", "問1-問20", "--id", "出席番号,氏名"), A,
         Scored(38, (0, 1), alpha=0.900965278857825), A_SAID, ("layout", "outputs")),
    # A points row (5 in each item, 100 in the total) right under the header.
    # psych::alpha(read.csv("b_points_row.csv")[2:33, 3:22])
    Case("b_items", "b_points_row.csv", JA, R + ("--items", "問1-問20", "--id", "氏名"), B,
         Scored(32, (1,), alpha=0.935071865200342), (header_line(1), left_out(2, "配点")), ("layout",)),
    Case("b_xlsx", "b_points_row.xlsx", JA, R + ("--id", "氏名"), B, Scored(32, (1,)),
         (left_out(2, "配点"), score_column(23, "合計"), sheet("1年2組")), ("layout",)),
    # A header over two rows: a merged group title over the items, the other
    # columns' names merged down.
    # psych::alpha(read.csv("c_two_row_header_sjis.csv", fileEncoding="CP932", skip=1)[1:35, 3:22])
    Case("c_xlsx", "c_two_row_header.xlsx", JA, R + ("--items", "問1-問20", "--id", "氏名"), C,
         Scored(35, (1,), alpha=0.907022674146556), (header_lines(1, 2), sheet("3年1組")), ("layout",)),
    Case("c_sjis", "c_two_row_header_sjis.csv", JA, R + ("--id", "氏名"), C, Scored(35, (1,)),
         (header_lines(1, 2), score_column(23, "合計"), SJIS), ("layout",)),
    # German: Windows-1252, ";", half points, the grade (Note) last, an
    # average row at the end.
    Case("d_punkte", "d_german_1252.csv", DE, R + ("--id", "Name"), D, Scored(24, (1,)),
         (score_column(14, "Punkte"), left_out(26, "Durchschnitt"), CP1252), ("score", "layout")),
    # psych::alpha(read.csv2("d_german_1252.csv", fileEncoding="CP1252")[1:24, 4:13])
    Case("d_items", "d_german_1252.csv", DE, R + ("--items", "Aufgabe 1-Aufgabe 10", "--id", "Name,Vorname"), D,
         Scored(24, (1, 2), alpha=0.826306368453844), (left_out(26, "Durchschnitt"), CP1252),
         ("layout", "outputs")),
    # The same file opened where the language is Japanese: its umlauts decide
    # the encoding; its decimal commas are not the language's, so the run is
    # refused naming --decimal, the column and its first cells.
    Case("d_in_japanese", "d_german_1252.csv", JA, R + ("--id", "Name"), D, Refused(r"--decimal ,"),
         (("the score column 14 Punkte", one_line((r"(?<!\d)14(?!\d)", "Punkte"))), ("the cell 71,5", "71,5")),
         ("encoding", "score")),
    # English: the test's date last, after the total.
    Case("e_total", "e_english_date_gnumeric.csv", EN, R, E, Scored(26, (0,)),
         (header_line(1), score_column(13, "Total"), UTF8), ("score",)),
    # Japanese: a remarks column last, one remark in it.
    Case("f_remarks", "f_remarks_sjis.csv", JA, R + ("--id", "氏名"), F, Scored(30, (1,)),
         (score_column(13, "合計"), SJIS), ("score",)),
    # Shift_JIS with katakana names only, read where the language is English.
    Case("g_katakana", "g_katakana_sjis.csv", EN, R + ("--id", "Name"), G, Scored(20, (1,)),
         (score_column(11, "Total"), SJIS), ("encoding",)),
    # A total typed 28 over its formula, for items summing to 82 (line 13).
    Case("h_total_refused", "h_total_mismatch.csv", JA, R + ("--items", "問1-問20", "--score", "合計"), H,
         Refused(r"(?<!\d)13(?!\d)"), (("line 13", r"(?<!\d)13(?!\d)"), ("numbers 28 and 82", r"28[^\n]*82")),
         ("score",)),
    # psych::alpha(read.csv("h_total_mismatch.csv")[1:30, 3:22])
    Case("h_items", "h_total_mismatch.csv", JA, R + ("--items", "問1-問20", "--id", "氏名"), H,
         Scored(30, (1,), alpha=0.878012647925817)),
    # A questionnaire on a 1-6 scale, five items left blank by four respondents.
    Case("i_blanks_refused", "i_rating_blanks.csv", EN, R + ("--items", "Q1-Q12"), I, Refused("--blank-items"),
         needs=("score",)),
    # psych::alpha(na.omit(read.csv("i_rating_blanks.csv")[1:30, 2:13])): 26 complete rows.
    Case("i_blanks_missing", "i_rating_blanks.csv", EN, R + ("--items", "Q1-Q12", "--blank-items", "missing"), I,
         Scored(26, (0,), alpha=0.956255537085997, blanks_missing=True)),
]


def number(text, comma):
    return Fraction(text.replace(",", ".") if comma else text)


def pupils(sheet, blanks_missing):
    """Each pupil's ids (every column's text) and score (None when absent)."""
    with open(os.path.join(HERE, sheet.csv), encoding=sheet.encoding, newline="") as f:
        records = list(csv.reader(f, delimiter=sheet.delimiter))
    first, last = sheet.pupils
    result = []
    for record in records[first - 1:last]:
        marks = [record[c].strip() for c in sheet.items]
        present = [number(m, sheet.decimal_comma) for m in marks if m]
        absent = not present or (blanks_missing and len(present) < len(marks))
        result.append(([cell.strip() for cell in record], None if absent else sum(present)))
    return result


def mid_ranks(scores):
    present = [s for s in scores if s is not None]
    return [None if s is None else sum(p < s for p in present) + (sum(p == s for p in present) + 1) / 2
            for s in scores]


def figures(k, n, r):
    """T with its interval and M with its, unrounded."""
    z = NormalDist().inv_cdf((k - 0.5) / n)
    t = 50 + 10 * z
    se = 1.96 * 10 * math.sqrt(1 - r)
    m = (t + 50 * (1 - r)) / (2 - r)
    sm = 1.96 * 10 * math.sqrt((1 - r) / (2 - r))
    return [t, t - se, t + se, m, m - sm, m + sm]


def printed_right(text, value):
    """Whether `text` is value rounded to one decimal (either way near a tie)."""
    try:
        tenths = round(float(text.replace(",", ".")) * 10)
    except ValueError:
        return False
    exact = value * 10
    if abs(abs(exact - math.floor(exact)) - 0.5) < 1e-5:
        return tenths in (math.floor(exact), math.ceil(exact))
    return tenths == round(exact)


def check_scored(case, out, err, faults):
    expect = case.expect
    n = re.search(r"N = (\d+)", err)
    if not n or int(n.group(1)) != expect.n:
        faults.append(f"N = {n.group(1) if n else '?'}, not {expect.n}")
    rows = list(csv.reader(io.StringIO(out), delimiter=";" if out.split("\n")[0].count(";") > 1 else ","))
    if not rows:
        faults.append("nothing on standard output")
        return
    header, rows = rows[0], rows[1:]
    truth = pupils(case.sheet, expect.blanks_missing)
    want_ids = [[cells[c] for c in expect.ids] for cells, _ in truth]
    got_ids = [row[:len(expect.ids)] for row in rows]
    if got_ids != want_ids:
        extra = [i for i in got_ids if i not in want_ids]
        missing = [i for i in want_ids if i not in got_ids]
        faults.append(f"rows are not the pupils in order: extra {extra[:3]}, missing {missing[:3]}")
        return
    scores = [score for _, score in truth]
    ranks = mid_ranks(scores)
    n_scored = sum(s is not None for s in scores)
    comma = case.locale.startswith("de")
    at = len(expect.ids)
    place = at + 8 if len(header) > at + 8 and re.search("席次|place", header[at + 8]) else None
    for row, score, k in zip(rows, scores, ranks):
        who = "/".join(row[:at])
        if score is None:
            if any(row[at:at + 8]):
                faults.append(f"{who}: absent, yet scored {row[at:at + 8]}")
            continue
        if number(row[at], comma) != score or float(number(row[at + 1], comma)) != k:
            faults.append(f"{who}: score {row[at]} rank {row[at + 1]}, not {float(score):g} and {k:g}")
            continue
        for text, value in zip(row[at + 2:at + 8], figures(k, n_scored, 0.8)):
            if not printed_right(text, value):
                faults.append(f"{who}: figures {row[at + 2:at + 8]}, not {[round(v, 1) for v in figures(k, n_scored, 0.8)]}")
                break
        if place is not None and row[place] != str(1 + sum(s is not None and s > score for s in scores)):
            faults.append(f"{who}: place {row[place]}")
    if expect.alpha is not None:
        alpha = re.search(r"(α係数|alpha)[^=\n]*=\s*(-?\d+[.,]\d+)", err)
        if not alpha or float(alpha.group(2).replace(",", ".")) != round(expect.alpha, 3):
            faults.append(f"alpha {alpha.group(2) if alpha else '?'}, not {expect.alpha:.3f}")


def text_of(data, locale):
    """A stream's bytes as text: UTF-8, else the Windows code page of the locale."""
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp932" if locale.startswith("ja") else "cp1252", "replace")


def run(case, program, emulator):
    """Runs the case; under an emulator (Wine) the results go to a CSV file,
    UTF-8 whatever the console's code page, and are read from it."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k not in ("LANG", "LANGUAGE")}
    env["LC_ALL"] = case.locale
    if "LOCPATH" in env:  # the program runs in a folder of its own
        env["LOCPATH"] = os.path.abspath(env["LOCPATH"])
    with tempfile.TemporaryDirectory() as folder:
        output = ["--output", os.path.join(folder, "results.csv")] if emulator else []
        done = subprocess.run([*emulator, program, *case.args, *output, os.path.join(HERE, case.file)],
                              capture_output=True, env=env, cwd=folder, check=False)
        out = done.stdout.decode("utf-8", "replace")
        if emulator and os.path.exists(output[1]):
            with open(output[1], encoding="utf-8-sig", newline="") as f:
                out = f.read()
    err = text_of(done.stderr, case.locale)
    faults = []
    if isinstance(case.expect, Scored):
        if done.returncode != 0:
            faults.append(f"status {done.returncode}, not 0")
        else:
            check_scored(case, out, err, faults)
    else:
        if done.returncode not in (1, 2):
            faults.append(f"status {done.returncode}, not 1 or 2")
        if not re.search(case.expect.names, err):
            faults.append(f"the messages do not name {case.expect.names}")
    for what, pattern in case.said:
        if not re.search(pattern, err):
            faults.append(f"the summary does not name the {what}")
    return faults, err


def main():
    parser = argparse.ArgumentParser(description="truescore-class on sheets as LibreOffice and Gnumeric save them.")
    parser.add_argument("--class-program", required=True, help="the built truescore-class")
    parser.add_argument("--only", default="", help="run only the cases whose name starts with one of these (comma-separated)")
    parser.add_argument("--verbose", action="store_true", help="show the summary of every failing case")
    parser.add_argument("--emulator", nargs=argparse.REMAINDER, default=[],
                        help="what runs the program (Wine and its settings): the rest of the arguments")
    args = parser.parse_args()
    cases = [c for c in CASES if c.name.startswith(tuple(args.only.split(",")))]
    failed = 0
    for case in cases:
        faults, err = run(case, os.path.abspath(args.class_program), args.emulator)
        needs = f" (needs {', '.join(case.needs)})" if case.needs else ""
        if faults:
            failed += 1
            print(f"FAILED {case.name}{needs}: " + "; ".join(faults[:4]) + (" ..." if len(faults) > 4 else ""))
            if args.verbose:
                print("    " + err.strip().replace("\n", "\n    "))
        else:
            print(f"ok     {case.name}")
    print(f"{failed} of {len(cases)} cases failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
