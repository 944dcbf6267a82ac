#!/usr/bin/env bash
# Do two builds of truescore-class write the same bytes?  Runs both programs
# on the same inputs (the test classes, a Japanese Shift_JIS class with item
# columns, a German Windows-1252 class with ';' and decimal commas, an
# English one with a byte order mark, a large cohort of distinct scores and
# one of few, files refused for their cells or their options) in a Japanese,
# a German and an English locale, to standard output and to .csv, .xlsx and
# .svg files, and compares every output, error stream and status byte for
# byte (a workbook part by part, the time it was written left out).
# Prints each difference and exits 1 if there is one.  For "does this change
# keep every byte": build the earlier commit in a git worktree and give both
# programs.
#
# Usage: bench/same_bytes.sh PROGRAM_A PROGRAM_B [LOCPATH [ROWS]]
#   LOCPATH: where the test locales are compiled (default build/tests/locales)
#   ROWS: the large cohort's size (default 1000000)
set -uo pipefail
if [ $# -lt 2 ]; then
  sed -n '2,15p' "$0"
  exit 2
fi
a=$(realpath "$1")
b=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
locpath=$(realpath "${3:-$here/build/tests/locales}")
rows=${4:-1000000}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
data="$work/in"
mkdir -p "$data"
cp "$here"/tests/data/*.csv "$here"/tests/data/*.xlsx "$here"/tests/data/*.ods "$data"/

python3 - "$data" "$rows" <<'EOF'
import random, sys
out, rows = sys.argv[1], int(sys.argv[2])
random.seed(7)
with open(f"{out}/items_cp932.csv", "w", encoding="cp932", newline="\r\n") as f:
    f.write("番号,氏名," + ",".join(f"問{i}" for i in range(1, 11)) + ",合計\n")
    for n in range(1, 41):
        ability = random.gauss(0, 1)
        items = [int(ability + random.gauss(0, 1) > (i - 5) / 3) if n % 13 else "" for i in range(10)]
        total = sum(i for i in items if i != "") if n % 17 else "欠"
        f.write(f"{n},生徒{n}," + ",".join(map(str, items)) + f",{total}\n")
with open(f"{out}/german.csv", "w", encoding="cp1252", newline="\r\n") as f:
    f.write("Nr;Name;Punkte\n")
    for n in range(1, 31):
        f.write(f"{n};Schüler {n};{random.randint(0, 400) / 4:.2f}".replace(".", ",") + "\n")
with open(f"{out}/english.csv", "w", encoding="utf-8-sig", newline="\n") as f:
    f.write("Student,Score\n")
    for n in range(1, 26):
        f.write(f"S{n},{random.randint(0, 100) if n != 5 else ''}\n")
with open(f"{out}/bad.csv", "w", encoding="utf-8") as f:
    f.write("id,score\na,1\nb,x\nc,12.250\nd,3%\n")
with open(f"{out}/distinct.csv", "w", encoding="utf-8", newline="") as f:
    f.write("id,score\n")
    for n in range(1, rows + 1):
        v = n * 7919 % 10000019
        f.write(f"S{n},{v // 10}.{v % 10}\n")
with open(f"{out}/few.csv", "w", encoding="utf-8", newline="") as f:
    f.write("id,score\n")
    for n in range(1, rows // 3 + 1):
        f.write(f"S{n},{random.randint(0, 1000) / 10}\n")
EOF

# Each case: a name, then the arguments; "OUT" is replaced by an output
# file's path in the run's own folder.
cases=(
  "class_r|--reliability 0.9 class.csv"
  "class_items|--items 2-3 --score 合計 class.csv"
  "class_items_only|--items 2-3 class.csv"
  "class_csv|--reliability 0.8 --id 氏名 class.csv --output OUT.csv --svg OUT.svg"
  "class_xlsx|--reliability 0.8 class.csv --output OUT.xlsx"
  "workbook|--reliability 0.9 class.xlsx"
  "workbook_out|--reliability 0.9 class.xlsx --output OUT.xlsx --svg OUT.svg"
  "ods|--reliability 0.9 class.ods"
  "cp932|--encoding cp932 --items 3-12 --score 合計 --absent 欠 --id 氏名 items_cp932.csv"
  "cp932_out|--encoding cp932 --items 3-12 --absent 欠 items_cp932.csv --output OUT.xlsx --svg OUT.svg"
  "german|--reliability 0.75 german.csv"
  "german_decimal|--reliability 0.75 --decimal , german.csv --output OUT.csv"
  "english|--reliability 0.7 english.csv"
  "english_header_row|--reliability 0.7 --header-row 1 english.csv"
  "bad|--reliability 0.9 bad.csv"
  "bad_options|--reliability 1.5 class.csv"
  "absent_empty|--reliability 0.9 --absent 欠,,- class.csv"
  "distinct_out|--reliability 0.9 distinct.csv --output OUT.csv"
  "few_stdout|--reliability 0.85 few.csv"
)
locales=(ja_JP.UTF-8 de_DE.UTF-8 en_US.UTF-8)
differ=0
for locale in "${locales[@]}"; do
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    args=${entry#*|}
    case $name in distinct* | few*) [ "$locale" = ja_JP.UTF-8 ] || continue ;; esac
    for side in a b; do
      program=$a
      [ $side = b ] && program=$b
      # Both run in one folder, as the workbook's options line names it.
      run="$work/run"
      rm -rf "$run" && mkdir -p "$run"
      read -ra argv <<<"${args//OUT/$run/out}"
      (cd "$data" && env -i PATH=/usr/bin:/bin HOME="$work" LOCPATH="$locpath" LANG="$locale" \
        "$program" "${argv[@]}" </dev/null >"$run/stdout" 2>"$run/stderr"
        echo $? >"$run/status")
      # A workbook's parts, its time of writing left out.
      for x in "$run"/*.xlsx; do
        [ -e "$x" ] || continue
        mkdir "$x.parts" && (cd "$x.parts" && unzip -q "$x" &&
          sed -i 's/[0-9T:-]*Z</Z</g' docProps/core.xml)
        rm "$x"
      done
      mkdir -p "$work/$side/$locale"
      mv "$run" "$work/$side/$locale/$name"
    done
    if ! diff -r -q "$work/a/$locale/$name" "$work/b/$locale/$name" >/dev/null; then
      echo "differs: $locale $name"
      diff -r "$work/a/$locale/$name" "$work/b/$locale/$name" | head -c 1500
      echo
      differ=1
    fi
  done
done
[ $differ = 0 ] && echo "same bytes: ${#cases[@]} cases in ${#locales[@]} locales"
exit $differ
