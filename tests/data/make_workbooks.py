#!/usr/bin/python3
"""Writes the workbooks the workbook tests read, and the CSV beside the first.

  /usr/bin/python3 tests/data/make_workbooks.py tests/data

class.xlsx and its two neighbours are written by openpyxl (Debian's
python3-openpyxl), as a teacher's script would; strings.xlsx is put together
part by part, for what openpyxl does not write: rich text, phonetic guides,
inline strings, cells and rows without references.  The files are committed;
run this again only to change them.
"""
import datetime
import os
import sys
import zipfile

import openpyxl

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))

# A class: Japanese sheet and header names, whole and decimal numbers, an
# empty score, a number as an id; a second sheet with another class.
header = ["氏名", "問1", "問2", "合計"]
rows = [
    ["山田", 1, 2, 60],
    ["佐藤", 0, 2, 72.5],
    ["鈴木", 1, 1, None],
    ["高橋", 1, 0, 3.3],
    [1001, 0, 0, 81],
    ["伊藤", 1, 2, 60],
]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "名簿"
sheet.append(header)
for row in rows:
    sheet.append(row)
second = book.create_sheet("予備")
second.append(["番号", "得点"])
for i, score in enumerate([40, 55, 55, 90], start=1):
    second.append([f"S{i}", score])
book.save(os.path.join(out, "class.xlsx"))


def text(v):
    if v is None:
        return ""
    if isinstance(v, float):
        return repr(v)
    return str(v)


with open(os.path.join(out, "class.csv"), "w", encoding="utf-8", newline="") as f:
    for row in [header] + rows:
        f.write(",".join(text(v) for v in row) + "\r\n")

# A formula whose value was never computed (openpyxl saves none).
book = openpyxl.Workbook()
sheet = book.active
sheet.append(["氏名", "問1", "問2", "合計"])
sheet.append(["山田", 1, 2, 3])
sheet.append(["佐藤", 2, 2, "=B3+C3"])
book.save(os.path.join(out, "formula.xlsx"))

# A date where a score should be.
book = openpyxl.Workbook()
sheet = book.active
sheet.append(["氏名", "得点"])
sheet.append(["山田", 60])
sheet.append(["佐藤", datetime.date(2024, 4, 1)])
book.save(os.path.join(out, "date.xlsx"))

# Strings as Excel writes them for Japanese names: rich text runs, phonetic
# guides (furigana) that are not part of the text, an inline string, a
# boolean and an error value; cells and a row without a reference; a
# bounded part: the sheet padded with 2 MiB of blanks.
content_types = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""
package_rels = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
workbook = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Sheet1" sheetId="1" r:id="rId7"/></x:sheets>
</x:workbook>"""
workbook_rels = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>"""
shared = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="4" uniqueCount="4">
<si><t>氏名</t><rPh sb="0" eb="2"><t>シメイ</t></rPh><phoneticPr fontId="1"/></si>
<si><r><rPr><b/></rPr><t>山</t></r><r><t xml:space="preserve">田 </t></r><rPh sb="0" eb="1"><t>ヤマ</t></rPh><rPh sb="1" eb="2"><t>ダ</t></rPh></si>
<si><t>得点</t></si>
<si><t>a_x000D_b_x005F_x0041_</t></si>
</sst>"""
sheet = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c><c r="C1" t="s"><v>3</v></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1.0000000000000001E-3</v></c></row>
<row><c t="inlineStr"><is><r><t>佐</t></r><r><t>藤</t></r><rPh><t>サ</t></rPh></is></c><c><v>70</v></c><c t="b"><v>1</v></c></row>
<row r="6"><c r="A6" t="str"><f>"高"&amp;"橋"</f><v>高橋</v></c><c r="C6" t="e"><v>#N/A</v></c></row>
<row r="7"><c r="A7" s="0"/></row>
</sheetData>
""" + " " * (2 << 20) + "</worksheet>"
with zipfile.ZipFile(os.path.join(out, "strings.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", content_types)
    z.writestr("_rels/.rels", package_rels)
    z.writestr("xl/workbook.xml", workbook)
    z.writestr("xl/_rels/workbook.xml.rels", workbook_rels)
    z.writestr("xl/sharedStrings.xml", shared)
    z.writestr("xl/worksheets/sheet1.xml", sheet)

# Zips that are not .xlsx workbooks: an OpenDocument spreadsheet (its first
# entry names its type), and an archive of notes.
with zipfile.ZipFile(os.path.join(out, "class.ods"), "w") as z:
    z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
    z.writestr("content.xml", "<office:document-content/>")
with zipfile.ZipFile(os.path.join(out, "notes.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("notes.txt", "氏名,得点\n")

# A class as a teacher lays it out: a title over a header of two rows (the
# number, name and total cells merged down over both, the items under a
# merged group title), the items' points right under the header, and the
# class's average and highest score under the pupils, as values.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "2年3組"
sheet.append(["令和6年度 2学期期末考査 数学I"])
sheet.append(["番号", "氏名", "問題（各5点）", None, None, "合計"])
sheet.append([None, None, "問1", "問2", "問3", None])
sheet.append([None, "配点", 5, 5, 5, 15])
for row in [
    [1, "山田", 5, 3, 4, 12],
    [2, "佐藤", 4, 4, 5, 13],
    [3, "鈴木", 2, 1, 3, 6],
    [4, "高橋", 5, 5, 5, 15],
    [5, "伊藤", 3, 2, 1, 6],
]:
    sheet.append(row)
sheet.append([None, "平均", 3.8, 3, 3.6, 10.4])
sheet.append([None, "最高点", 5, 5, 5, 15])
sheet.merge_cells("A1:F1")
sheet.merge_cells("A2:A3")
sheet.merge_cells("B2:B3")
sheet.merge_cells("C2:E2")
sheet.merge_cells("F2:F3")
book.save(os.path.join(out, "layout.xlsx"))
