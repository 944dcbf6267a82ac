#!/bin/sh
# Remakes the class sheets of this folder: make_sheets.py writes each sheet
# as a flat OpenDocument file; LibreOffice opens it, computes its formulas
# and saves it as .xlsx and .csv; Gnumeric saves CSV from LibreOffice's .xlsx.
# Needs soffice (LibreOffice) and ssconvert (Gnumeric); CI does not run it.
#
#   sh tests/data/sheets/make_sheets.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_sheets.py" "$work"

# A LibreOffice profile per locale, so that numbers and dates are shown as a
# Japanese, German or American LibreOffice shows them in the CSV it saves.
profile() {
  mkdir -p "$work/profile-$1/user"
  cat > "$work/profile-$1/user/registrymodifications.xcu" <<XCU
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>$1</value></prop></item>
</oor:items>
XCU
}
for locale in ja-JP de-DE en-US; do profile "$locale"; done

# office LOCALE SHEET FILTER OUTPUT: LibreOffice saves work/SHEET.fods as
# OUTPUT in this folder.  The CSV filter's options are the separator (44 ,
# 59 ;), the quote (34 "), the character set (LibreOffice's numbers: 76
# UTF-8, 64 Shift_JIS, 1 Windows-1252) and the first line (1).
office() {
  rm -rf "$work/out"
  soffice -env:UserInstallation="file://$work/profile-$1" --headless --convert-to "$3" \
    --outdir "$work/out" "$work/$2.fods" > /dev/null 2>&1
  mv "$work/out/$2".* "$here/$4"
}
# gnumeric XLSX CHARSET OUTPUT: Gnumeric saves a LibreOffice .xlsx as CSV.
gnumeric() {
  ssconvert --export-type=Gnumeric_stf:stf_assistant \
    --export-options="separator=, quoting-mode=auto format=preserve charset=$2" "$1" "$here/$3" 2> /dev/null
}
csv_utf8='csv:Text - txt - csv (StarCalc):44,34,76,1'
csv_sjis='csv:Text - txt - csv (StarCalc):44,34,64,1'
csv_1252='csv:Text - txt - csv (StarCalc):59,34,1,1'
xlsx='xlsx:Calc MS Excel 2007 XML'

office ja-JP a_title_summary "$xlsx" a_title_summary.xlsx
office ja-JP a_title_summary "$csv_sjis" a_title_summary_sjis.csv
gnumeric "$here/a_title_summary.xlsx" UTF-8 a_title_summary_gnumeric.csv
office ja-JP b_points_row "$xlsx" b_points_row.xlsx
office ja-JP b_points_row "$csv_utf8" b_points_row.csv
office ja-JP c_two_row_header "$xlsx" c_two_row_header.xlsx
office ja-JP c_two_row_header "$csv_sjis" c_two_row_header_sjis.csv
office de-DE d_german_1252 "$csv_1252" d_german_1252.csv
office en-US e_english_date "$xlsx" e_english_date.xlsx
mv "$here/e_english_date.xlsx" "$work/e_english_date.xlsx"
gnumeric "$work/e_english_date.xlsx" UTF-8 e_english_date_gnumeric.csv
office ja-JP f_remarks "$csv_sjis" f_remarks_sjis.csv
office en-US g_katakana "$csv_sjis" g_katakana_sjis.csv
office ja-JP h_total_mismatch "$csv_utf8" h_total_mismatch.csv
office en-US i_rating_blanks "$csv_utf8" i_rating_blanks.csv
