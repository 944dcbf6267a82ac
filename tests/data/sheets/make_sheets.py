#!/usr/bin/python3
"""Writes the class sheets of tests/data/sheets as flat OpenDocument
spreadsheets (.fods), the form LibreOffice and Gnumeric then open, compute
and save as the committed .xlsx and .csv files (make_sheets.sh).

    python3 tests/data/sheets/make_sheets.py OUTDIR

Every sheet is a teacher's sheet as she lays it out: totals and averages
are formulas, absent pupils' items are blank.  The marks are drawn from a
fixed seed, so the same sheets come out each time.
"""
import os
import random
import re
import sys
from xml.sax.saxutils import escape

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="Nymd"><number:year number:style="long"/><number:text>/</number:text><number:month number:style="long"/><number:text>/</number:text><number:day number:style="long"/></number:date-style>
<number:date-style style:name="Nmdy"><number:month number:style="long"/><number:text>/</number:text><number:day number:style="long"/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="ymd" style:family="table-cell" style:data-style-name="Nymd"/>
<style:style style:name="mdy" style:family="table-cell" style:data-style-name="Nmdy"/>
<style:style style:name="wide" style:family="table-column"><style:table-column-properties style:column-width="3cm"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
"""
TAIL = "</office:spreadsheet></office:body></office:document>\n"


class F(str):
    """A formula, in OpenFormula with the sheet's own references: SUM(C4:V4)."""


def column(n):
    """The letters of column n, from 1."""
    letters = ""
    while n:
        n, rest = divmod(n - 1, 26)
        letters = chr(65 + rest) + letters
    return letters


def formula(text):
    # C4:V4 -> [.C4:.V4], and the separator of arguments as OpenFormula has it.
    body = re.sub(r"([A-Z]+[0-9]+):([A-Z]+[0-9]+)", r"[.\1:.\2]", text)
    body = re.sub(r"(?<![.A-Z])([A-Z]+[0-9]+)(?![0-9:])", r"[.\1]", body)
    return "of:=" + body.replace(",", ";")


def cell(value):
    if value is None:
        return "<table:table-cell/>"
    if isinstance(value, tuple) and value[0] == "span":
        # ("span", text, columns, rows): merged across and down.
        _, text, cols, rows = value
        return (f'<table:table-cell table:number-columns-spanned="{cols}" table:number-rows-spanned="{rows}"'
                f' office:value-type="string"><text:p>{escape(text)}</text:p></table:table-cell>'
                + "<table:covered-table-cell/>" * (cols - 1))
    if value == "covered":
        return "<table:covered-table-cell/>"
    if isinstance(value, tuple) and value[0] == "date":
        return (f'<table:table-cell table:style-name="{value[2]}" office:value-type="date"'
                f' office:date-value="{value[1]}"/>')
    if isinstance(value, F):
        return f'<table:table-cell table:formula="{escape(formula(value))}"/>'
    if isinstance(value, (int, float)):
        return f'<table:table-cell office:value-type="float" office:value="{value!r}"/>'
    return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'


def write(path, sheet_name, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write(HEAD)
        f.write(f'<table:table table:name="{escape(sheet_name)}">\n')
        # Columns wide enough for every number as the sheet shows it (Gnumeric
        # saves what a cell shows: a narrow column's 61 would be 6E+01).
        f.write('<table:table-column table:style-name="wide" table:number-columns-repeated="30"/>\n')
        for row in rows:
            f.write("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>\n")
        f.write("</table:table>\n" + TAIL)


FAMILY = ["佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤", "吉田", "山田", "佐々木",
          "山口", "松本", "井上", "木村", "林", "斎藤", "清水", "山崎", "森", "池田", "橋本", "阿部", "石川",
          "山下", "中島", "石井", "小川", "前田", "岡田", "長谷川", "藤田", "後藤", "近藤", "村上", "遠藤",
          "青木", "坂本"]
GIVEN = ["陽翔", "結菜", "蓮", "陽葵", "湊", "凛", "大和", "咲良", "悠真", "芽依", "樹", "葵", "大翔", "美咲",
         "颯太", "心春", "翔", "彩花", "拓海", "杏", "海斗", "莉子", "健太", "優奈", "亮", "真央", "直樹",
         "千尋", "誠", "舞", "隼人", "七海", "駿", "花音", "陸", "紗希", "航", "遥", "翼", "楓"]


def japanese_names(rng, n):
    family = rng.sample(FAMILY, n)
    given = rng.sample(GIVEN, n)
    return [f"{a}　{b}" for a, b in zip(family, given)]


def marks(rng, pupils, items, top, step=1):
    """Each pupil's marks on items of `top` points, in steps of `step`, by an ability."""
    table = []
    for _ in range(pupils):
        ability = rng.betavariate(4, 2.5)
        row = []
        for _ in range(items):
            p = min(1.0, max(0.0, ability + rng.uniform(-0.3, 0.3)))
            steps = round(top / step)
            got = sum(rng.random() < p for _ in range(steps)) * step
            row.append(int(got) if float(got).is_integer() else got)
        table.append(row)
    return table


def japanese_class(rng, pupils, items, absent=(), first_line=1, remarks=None):
    """Rows of 出席番号, 氏名, 問1..問n, 合計 (=SUM), starting at sheet line first_line."""
    names = japanese_names(rng, pupils)
    table = marks(rng, pupils, items, 5)
    last = column(2 + items)
    rows = []
    for i in range(pupils):
        line = first_line + i
        row = [i + 1, names[i]]
        row += [None] * items if i + 1 in absent else table[i]
        row.append(F(f"SUM(C{line}:{last}{line})"))
        if remarks is not None:
            row.append(remarks.get(i + 1))
        rows.append(row)
    return rows


def summary_rows(first, last, columns, labels):
    """Rows under the class: a label in the name column, a formula per column."""
    rows = []
    for label, fn in labels:
        line = last + 1 + len(rows)
        row = [None, label]
        for c in range(3, 3 + columns):
            letter = column(c)
            row.append(F(fn.format(range=f"{letter}{first}:{letter}{last}")))
        rows.append(row)
    return rows


def item_header(prefix, n):
    return [f"{prefix}{i}" for i in range(1, n + 1)]


def sheet_a(out):
    rng = random.Random(27001)
    header = ["出席番号", "氏名"] + item_header("問", 20) + ["合計"]
    rows = [["令和6年度 2学期 期末考査 数学Ⅰ　2年3組"],
            ["実施日", ("date", "2024-12-10", "ymd")],
            header]
    rows += japanese_class(rng, 40, 20, absent=(17, 31), first_line=4)
    rows += summary_rows(4, 43, 21, [("平均", "ROUND(AVERAGE({range}),1)"), ("最高点", "MAX({range})")])
    write(os.path.join(out, "a_title_summary.fods"), "2年3組", rows)


def sheet_b(out):
    rng = random.Random(27002)
    header = ["出席番号", "氏名"] + item_header("問", 20) + ["合計"]
    rows = [header, [None, "配点"] + [5] * 20 + [F("SUM(C2:V2)")]]
    rows += japanese_class(rng, 32, 20, first_line=3)
    write(os.path.join(out, "b_points_row.fods"), "1年2組", rows)


def sheet_c(out):
    rng = random.Random(27003)
    upper = [("span", "出席番号", 1, 2), ("span", "氏名", 1, 2), ("span", "設問（各5点）", 20, 1),
             ("span", "合計", 1, 2)]
    lower = ["covered", "covered"] + item_header("問", 20) + ["covered"]
    rows = [upper, lower] + japanese_class(rng, 35, 20, first_line=3)
    write(os.path.join(out, "c_two_row_header.fods"), "3年1組", rows)


GERMAN = [("Müller", "Jonas"), ("Schäfer", "Lena"), ("Weiß", "Felix"), ("Schröder", "Mia"), ("Krüger", "Lukas"),
          ("Bäcker", "Hannah"), ("Köhler", "Leon"), ("Groß", "Sophie"), ("Schmitz", "Paul"), ("Vogel", "Jörg"),
          ("Hoffmann", "Emilia"), ("Wagner", "Maximilian"), ("Jäger", "Marie"), ("Böhm", "Elias"),
          ("Fuchs", "Zoë"), ("Lange", "Noah"), ("Hübner", "Lea"), ("Schulz", "Ben"), ("Möller", "Clara"),
          ("Keller", "Jürgen"), ("Braun", "Anna"), ("Zimmermann", "Björn"), ("Lorenz", "Greta"),
          ("Ernst", "Anaïs")]


def sheet_d(out):
    rng = random.Random(27004)
    header = ["Nr.", "Name", "Vorname"] + [f"Aufgabe {i}" for i in range(1, 11)] + ["Punkte", "Note"]
    table = marks(rng, len(GERMAN), 10, 10, step=0.5)
    rows = [header]
    for i, ((name, first), row) in enumerate(zip(GERMAN, table)):
        line = i + 2
        total = f"N{line}"
        grade = (f"IF({total}>=92,1,IF({total}>=81,2,IF({total}>=67,3,"
                 f"IF({total}>=50,4,IF({total}>=30,5,6)))))")
        rows.append([i + 1, name, first] + row + [F(f"SUM(D{line}:M{line})"), F(grade)])
    last = len(GERMAN) + 1
    average = [None, "Durchschnitt", None]
    for c in range(4, 16):
        letter = column(c)
        average.append(F(f"ROUND(AVERAGE({letter}2:{letter}{last}),2)"))
    rows.append(average)
    write(os.path.join(out, "d_german_1252.fods"), "Klasse 9b", rows)


ENGLISH = [("Smith", "Olivia"), ("Johnson", "Liam"), ("Williams", "Emma"), ("Brown", "Noah"), ("Jones", "Ava"),
           ("Garcia", "Elijah"), ("Miller", "Sophia"), ("Davis", "James"), ("Rodriguez", "Isabella"),
           ("Martinez", "Lucas"), ("Hernandez", "Mia"), ("Lopez", "Mason"), ("Gonzalez", "Amelia"),
           ("Wilson", "Ethan"), ("Anderson", "Harper"), ("Thomas", "Logan"), ("Taylor", "Evelyn"),
           ("Moore", "Aiden"), ("Jackson", "Abigail"), ("Martin", "Jackson"), ("Lee", "Emily"),
           ("Perez", "Sebastian"), ("Thompson", "Ella"), ("White", "Jack"), ("Harris", "Scarlett"),
           ("O'Brien", "Owen")]


def sheet_e(out):
    rng = random.Random(27005)
    header = ["Last name", "First name"] + item_header("Q", 10) + ["Total", "Test date"]
    table = marks(rng, len(ENGLISH), 10, 10)
    rows = [header]
    for i, ((last, first), row) in enumerate(zip(ENGLISH, table)):
        line = i + 2
        day = "2024-10-16" if i in (6, 19) else "2024-10-14"  # two sat the make-up test
        rows.append([last, first] + row + [F(f"SUM(C{line}:L{line})"), ("date", day, "mdy")])
    write(os.path.join(out, "e_english_date.fods"), "Period 3", rows)


def sheet_f(out):
    rng = random.Random(27006)
    header = ["出席番号", "氏名"] + item_header("問", 10) + ["合計", "備考"]
    rows = [header] + japanese_class(rng, 30, 10, first_line=2, remarks={14: "途中退室（体調不良）"})
    write(os.path.join(out, "f_remarks.fods"), "2年1組", rows)


KATAKANA = ["サトウ ハルト", "スズキ ユイ", "タカハシ レン", "タナカ ヒマリ", "イトウ ミナト", "ノグチ リン",
            "ヤマモト ヤマト", "ナカムラ サクラ", "コバヤシ ユウマ", "カトウ ミオ", "ヨシダ イツキ", "ヤマダ アオイ",
            "ササキ ヒナタ", "ヤマグチ ミサキ", "マツモト ソウタ", "イノウエ コハル", "キムラ ショウ",
            "ハヤシ アヤカ", "サイトウ タクミ", "シミズ アン"]


def sheet_g(out):
    # Every byte of the names is defined in Windows-1252 too (no katakana
    # with a second byte 0x81, 0x8D, 0x8F or 0x90: no me, ro, wa), so that
    # the file reads as either and only its content tells which it is.
    assert not set(" ".join(KATAKANA).encode("cp932")) & {0x81, 0x8D, 0x8F, 0x90, 0x9D}
    rng = random.Random(27007)
    header = ["No", "Name"] + item_header("Q", 8) + ["Total"]
    table = marks(rng, len(KATAKANA), 8, 10)
    rows = [header]
    for i, (name, row) in enumerate(zip(KATAKANA, table)):
        line = i + 2
        rows.append([i + 1, name] + row + [F(f"SUM(C{line}:J{line})")])
    write(os.path.join(out, "g_katakana.fods"), "Sheet1", rows)


def sheet_h(out):
    rng = random.Random(27008)
    header = ["出席番号", "氏名"] + item_header("問", 20) + ["合計"]
    rows = [header] + japanese_class(rng, 30, 20, first_line=2)
    # Pupil 12 (line 13): 20 items summing to 82, the total typed over its formula as 28.
    rows[12][2:22] = [5, 5, 4, 5, 3, 5, 4, 5, 5, 2, 5, 4, 5, 3, 4, 5, 5, 3, 4, 1]
    rows[12][22] = 28
    assert sum(rows[12][2:22]) == 82
    write(os.path.join(out, "h_total_mismatch.fods"), "2年5組", rows)


def sheet_i(out):
    rng = random.Random(27009)
    header = ["Respondent"] + item_header("Q", 12)
    rows = [header]
    for i in range(30):
        lean = rng.gauss(0, 1.1)
        row = [min(6, max(1, round(3.5 + lean + rng.gauss(0, 0.9)))) for _ in range(12)]
        rows.append([f"R{i + 1:02d}"] + row)
    # Items left unanswered: the blank is no point on the 1-6 scale.
    for line, item in [(4, 3), (9, 12), (9, 7), (17, 1), (26, 10)]:
        rows[line - 1][item] = None
    write(os.path.join(out, "i_rating_blanks.fods"), "Survey", rows)


if __name__ == "__main__":
    target = sys.argv[1]
    for make in (sheet_a, sheet_b, sheet_c, sheet_d, sheet_e, sheet_f, sheet_g, sheet_h, sheet_i):
        make(target)
