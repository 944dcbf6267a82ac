#!/usr/bin/python3
"""Writes a year group's sheets as flat OpenDocument spreadsheets (.fods),
which make_groups.sh has LibreOffice compute and save as the committed
.xlsx files:

    python3 tests/data/groups/make_groups.py OUTDIR

two_classes: a sheet per class, as a year group's workbook is kept:
  2年3組  the header on line 1, 12 pupils;
  2年4組  a title on line 1, the header on line 3, 11 pupils, one absent
          (blank items), and a 備考 column the other sheet lacks;
  メモ    empty.
renamed: 2年3組 as above, and 2年4組 with its first column headed
  出席番号 where the first sheet has 番号.
one_sheet: the same pupils on one sheet "2年" with a 組 column, class by
class in the same order; some 組 cells typed in full-width digits
(２年３組), which name the same class.
three_subjects: a sheet per class with three subjects' marks (0 to 100):
  2年3組  the header on line 1, 12 pupils;
  2年4組  a title on line 1, the header on line 2, 11 pupils, one absent
          from 数学 (a blank cell);
three_subjects_one_sheet: the same pupils on one sheet with a 組 column.

Columns: 番号, 氏名, 問1..問5 (0 to 5 points), 合計 (=SUM); for
three_subjects 番号, [組,] 氏名, 国語, 数学, 英語.  The marks are
drawn from a fixed seed (make_sheets.py's helpers), with ties.
"""
import os
import random
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sheets"))
from make_sheets import HEAD, TAIL, F, cell, column, japanese_names, marks  # noqa: E402

ITEMS = 5


def write(path, sheets):
    """sheets: (name, rows) pairs, one table each, in order."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEAD)
        for name, rows in sheets:
            f.write(f'<table:table table:name="{escape(name)}">\n')
            f.write('<table:table-column table:style-name="wide" table:number-columns-repeated="12"/>\n')
            for row in rows or [[None]]:
                f.write("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>\n")
            f.write("</table:table>\n")
        f.write(TAIL)


def pupils(rng, n, absent=()):
    """Each pupil's number, name and marks (None for an absent pupil's)."""
    names = japanese_names(rng, n)
    table = marks(rng, n, ITEMS, 5)
    return [(i + 1, names[i], None if i + 1 in absent else table[i]) for i in range(n)]


def rows_of(class_pupils, first_line, group=None, remarks=None):
    """The pupils' rows from sheet line first_line: 番号, [組,] 氏名, items, 合計[, 備考]."""
    rows = []
    offset = 1 if group else 0
    first_item = column(3 + offset)
    last_item = column(2 + offset + ITEMS)
    for i, (number, name, items) in enumerate(class_pupils):
        line = first_line + i
        row = [number] + ([group(i)] if group else []) + [name]
        row += [None] * ITEMS if items is None else items
        row.append(F(f"SUM({first_item}{line}:{last_item}{line})"))
        if remarks is not None:
            row.append(remarks.get(number))
        rows.append(row)
    return rows


def header(group=False, remarks=False):
    return (["番号"] + (["組"] if group else []) + ["氏名"] + [f"問{j}" for j in range(1, ITEMS + 1)] + ["合計"]
            + (["備考"] if remarks else []))


def main(out):
    rng = random.Random(2024_0603)
    c3 = pupils(rng, 12)
    c4 = pupils(rng, 11, absent=(7,))
    # Ties within a class and across the two.
    c3[4] = (c3[4][0], c3[4][1], list(c3[2][2]))
    c4[1] = (c4[1][0], c4[1][1], list(c3[2][2]))
    remarks = {3: "転入", 7: "欠席"}
    write(os.path.join(out, "two_classes.fods"), [
        ("2年3組", [header()] + rows_of(c3, 2)),
        ("2年4組", [["2年4組 数学 期末"], [], header(remarks=True)] + rows_of(c4, 4, remarks=remarks)),
        ("メモ", []),
    ])
    renamed = header(remarks=True)
    renamed[0] = "出席番号"
    write(os.path.join(out, "renamed.fods"), [
        ("2年3組", [header()] + rows_of(c3, 2)),
        ("2年4組", [renamed] + rows_of(c4, 2, remarks=remarks)),
    ])
    width = {0: "2年3組", 5: "２年３組", 9: "２年３組"}
    write(os.path.join(out, "one_sheet.fods"), [
        ("2年", [header(group=True)]
         + rows_of(c3, 2, group=lambda i: width.get(i, "2年3組"))
         + rows_of(c4, 2 + len(c3), group=lambda i: "2年4組")),
    ])
    subjects(out)


SUBJECTS = ["国語", "数学", "英語"]


def subjects(out):
    """three_subjects and three_subjects_one_sheet, from a seed of their own."""
    rng = random.Random(2024_0704)
    c3 = [[i + 1, name] + row for i, (name, row) in
          enumerate(zip(japanese_names(rng, 12), marks(rng, 12, 3, 100)))]
    c4 = [[i + 1, name] + row for i, (name, row) in
          enumerate(zip(japanese_names(rng, 11), marks(rng, 11, 3, 100)))]
    # Ties in 国語 within a class and across the two; pupil 5 of 2年4組 absent from 数学.
    c3[6][2] = c3[1][2]
    c4[3][2] = c3[1][2]
    c4[4][3] = None
    head = ["番号", "氏名"] + SUBJECTS
    write(os.path.join(out, "three_subjects.fods"), [
        ("2年3組", [head] + c3),
        ("2年4組", [["2年4組 学年末考査"], head] + c4),
    ])
    write(os.path.join(out, "three_subjects_one_sheet.fods"), [
        ("2年", [["番号", "組"] + head[1:]]
         + [row[:1] + ["2年3組"] + row[1:] for row in c3]
         + [row[:1] + ["2年4組"] + row[1:] for row in c4]),
    ])


if __name__ == "__main__":
    main(sys.argv[1])
