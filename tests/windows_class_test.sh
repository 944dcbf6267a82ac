#!/usr/bin/env bash
# truescore-class.exe run under Wine as a user on Japanese Windows runs it,
# with a class's CSV file as Excel saves it there (Code Page 932): results on
# the standard output in Code Page 932 with CRLF, or in a .csv or .xlsx file;
# the summary on the error stream.  Every figure must be the one the dialogue
# program prints for the same r, N and k, run under Wine alongside.  Expected
# Code Page 932 bytes come from iconv.
#
#   windows_class_test.sh CLASS.exe DIALOGUE.exe CMAKE EMULATOR...
set -u
class_program="$1" dialogue_program="$2" cmake="$3"
shift 3
emulator=("$@")

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "$*"
    failures=$((failures + 1))
}

# UTF-8 text as Code Page 932, and with CRLF line breaks (pipes: a command
# substitution would drop the last line break).
cp932() { iconv -f UTF-8 -t CP932; }
crlf() { printf '%s' "${1//$'\n'/$'\r\n'}"; }
bom=$'\xEF\xBB\xBF'

# run LOCALE STDIN ARGS...: the class program in $dir, its output in
# $dir/out and $dir/err, its exit status in $status.
run() {
    local locale="$1" input="$2"
    shift 2
    (cd "$dir" && env -u LANG -u LANGUAGE -u LC_CTYPE -u LC_NUMERIC -u LC_MESSAGES LC_ALL="$locale" \
        "${emulator[@]}" "$class_program" "$@" <"$input" >out 2>err)
    status=$?
}

# same NAME FILE EXPECTED-FILE: FILE holds exactly the expected bytes.
same() {
    if ! cmp -s "$2" "$3"; then
        fail "$1: $(basename "$2") differs; got:"
        od -c "$2" | head -20
        echo "expected:"
        od -c "$3" | head -20
    fi
}

# same_tail NAME FILE EXPECTED-FILE: FILE ends with exactly the expected
# bytes (the summary, after the lines that say what was read).
same_tail() {
    local lines
    lines=$(wc -l <"$3")
    tail -n "$lines" "$2" >"$2.tail"
    same "$1" "$2.tail" "$3"
}

# expect NAME STATUS: the run ended with STATUS.
expect() {
    [ "$status" -eq "$2" ] || fail "$1: exit status $status, expected $2"
}

# The dialogue's six figures for r = 0.9, N and k, as "T,lower,upper,M,lower,upper".
dialogue() {
    printf '0.9\r\n%s\r\n%s\r\n\r\n' "$1" "$2" |
        env -u LANG -u LANGUAGE -u LC_CTYPE -u LC_NUMERIC LC_ALL=ja_JP.UTF-8 \
            "${emulator[@]}" "$dialogue_program" 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r' |
        sed -n 's/.*Mean = \([^ ]*\) *95%Invl = \[\([^,]*\), \([^]]*\)\].*/\1,\2,\3/p' | paste -sd,
}

# A class as Excel saves it on Japanese Windows: a header, Japanese ids, a
# tie (two 55s share the mid-rank 1.5) and a missing score.  N = 5.
printf '氏名,得点\r\n青木,72\r\n伊藤,55\r\n上田,55\r\n江口,\r\n大野,90\r\n加藤,61\r\n' | cp932 >"$dir/クラス.csv"
expected='氏名,得点,順位k（1＝最下位）,一様分布 Mean,一様分布 95%下限,一様分布 95%上限,正規分布 Mean,正規分布 95%下限,正規分布 95%上限,席次（1＝最高点）
'
# Each row: the id, the score, k and the place (1 + the scores above).
for row in 青木,72,4,2 伊藤,55,1.5,4 上田,55,1.5,4 江口 大野,90,5,1 加藤,61,3,3; do
    IFS=, read -r id score k place <<<"$row"
    if [ -z "${k:-}" ]; then
        expected+="$id,,,,,,,,,"$'\n'
        continue
    fi
    figures=$(dialogue 5 "$k")
    [ "$(tr -cd , <<<"$figures")" = ",,,,," ] || fail "dialogue for k = $k gave \"$figures\""
    expected+="$id,$score,$k,$figures,$place"$'\n'
done
# Mean 333/5 = 66.6; sample variance (5.4² + 2·11.6² + 23.4² + 5.6²)/4 = 219.3,
# standard deviation 14.81; both to two decimals.
summary='受験者数N = 5（得点なし 1人）
信頼性係数r = 0.9（指定）
得点：平均 = 66.60    標準偏差 = 14.81
'
crlf "$expected" | cp932 >"$dir/want-out"
crlf "$summary" | cp932 >"$dir/want-err"
: >"$dir/empty"

# The results on the standard output, from a file named in Japanese, then
# from a pipe.
run ja_JP.UTF-8 /dev/null --reliability 0.9 クラス.csv
expect "file to stdout" 0
same "file to stdout" "$dir/out" "$dir/want-out"
same_tail "file to stdout" "$dir/err" "$dir/want-err"
run ja_JP.UTF-8 "$dir/クラス.csv" --reliability 0.9
expect "stdin to stdout" 0
same "stdin to stdout" "$dir/out" "$dir/want-out"
same_tail "stdin to stdout" "$dir/err" "$dir/want-err"

# A CSV file named in Japanese: UTF-8 with a byte order mark, CRLF, ','.
{ printf '%s' "$bom"; crlf "$expected"; } >"$dir/want-csv"
run ja_JP.UTF-8 /dev/null --reliability 0.9 クラス.csv --output 結果.csv
expect "CSV file" 0
same "CSV file" "$dir/結果.csv" "$dir/want-csv"
same "CSV file" "$dir/out" "$dir/empty"
same_tail "CSV file" "$dir/err" "$dir/want-err"

# A workbook: each figure is a number cell equal to the one printed, each id
# a string.
run ja_JP.UTF-8 /dev/null --reliability 0.9 クラス.csv --output 結果.xlsx
expect "workbook" 0
same "workbook" "$dir/out" "$dir/empty"
mkdir "$dir/xlsx"
if ! (cd "$dir/xlsx" && "$cmake" -E tar xf ../結果.xlsx) || [ ! -f "$dir/xlsx/xl/worksheets/sheet1.xml" ]; then
    fail "workbook: cannot unpack 結果.xlsx"
else
    # "CELL VALUE" for each number cell, in order; the CSV's cells alike.
    grep -o '<c r="[A-Z]*[0-9]*"[^>]*><v>[^<]*</v>' "$dir/xlsx/xl/worksheets/sheet1.xml" | grep -v 't="s"' |
        sed 's/<c r="\([A-Z0-9]*\)".*<v>\(.*\)<\/v>/\1 \2/' >"$dir/cells"
    awk -F, 'NR > 1 { for (i = 2; i <= NF; i++) if ($i != "") printf "%c%d %s\n", 64 + i, NR, $i }' \
        <<<"$expected" >"$dir/want-cells"
    if [ "$(wc -l <"$dir/cells")" -ne "$(wc -l <"$dir/want-cells")" ] ||
        ! paste -d' ' "$dir/cells" "$dir/want-cells" | awk '$1 != $3 || $2 + 0 != $4 + 0 { exit 1 }'; then
        fail "workbook: number cells differ from the printed figures; got:"
        paste "$dir/cells" "$dir/want-cells" | head -40
    fi
    for id in 氏名 青木 伊藤 上田 江口 大野 加藤; do
        grep -q "<t>$id</t>" "$dir/xlsx/xl/sharedStrings.xml" || fail "workbook: no string $id"
    done
fi

# A cell that is not a number: status 1, its line and column named, nothing
# written.
printf '氏名,得点\r\n青木,72\r\n伊藤,abc\r\n' | cp932 >"$dir/誤り.csv"
run ja_JP.UTF-8 /dev/null --reliability 0.9 誤り.csv --output 誤り.xlsx
expect "not a number" 1
crlf '誤り.csv: 3行目2列目: 「abc」は数値ではありません。欠席の受験者ならセルを空にするか、--absent でこの印を指定してください。
' | cp932 >"$dir/want-err-bad"
same "not a number" "$dir/err" "$dir/want-err-bad"
same "not a number" "$dir/out" "$dir/empty"
[ ! -e "$dir/誤り.xlsx" ] || fail "not a number: 誤り.xlsx written"

# An unknown option: status 2, the usage hint last, nothing on stdout.
run ja_JP.UTF-8 /dev/null --reliability 0.9 --colour クラス.csv
expect "unknown option" 2
same "unknown option" "$dir/out" "$dir/empty"
crlf '使い方は truescore-class --help で表示します。
' | cp932 >"$dir/want-hint"
tail -n1 "$dir/err" | cmp -s - "$dir/want-hint" || fail "unknown option: last message is not the usage hint"

# A path that begins with '/' is a file on the current drive, not an option
# (under Wine the current drive maps the host's root).
run ja_JP.UTF-8 /dev/null --reliability 0.9 "$dir/クラス.csv"
expect "path beginning with /" 0
same "path beginning with /" "$dir/out" "$dir/want-out"

# German regional settings: the user reads English; the reliability with a
# decimal comma; in the CSV file decimal commas and ';' between cells.
rm -f "$dir/結果.csv"
english=${expected//,/;}
english=${english/得点;順位k（1＝最下位）;一様分布 Mean;一様分布 95%下限;一様分布 95%上限;正規分布 Mean;正規分布 95%下限;正規分布 95%上限;席次（1＝最高点）/Score;rank k (1 = lowest);Uniform Mean;Uniform 95% lower;Uniform 95% upper;Normal Mean;Normal 95% lower;Normal 95% upper;place (1 = highest)}
{ printf '%s' "$bom"; crlf "${english//./,}"; } >"$dir/want-csv"
crlf 'Examinees N = 5 (1 without a score)
Reliability r = 0,9 (given)
Scores: mean = 66,60    standard deviation = 14,81
' >"$dir/want-err"
# The Japanese file is not in the German machine's code page (1252): it is
# named.
run de_DE.UTF-8 /dev/null --reliability 0,9 --encoding cp932 クラス.csv --output 結果.csv
expect "German CSV file" 0
same "German CSV file" "$dir/結果.csv" "$dir/want-csv"
same_tail "German CSV file" "$dir/err" "$dir/want-err"

# Excel's CSV on German Windows is in code page 1252, and read so.
printf 'Name;Punkte\r\nSch\xE4fer;17,5\r\nWei\xDF;12\r\nJ\xE4ger;9,5\r\n' >"$dir/klasse.csv"
run de_DE.UTF-8 /dev/null --reliability 0,9 klasse.csv --output aus.csv
expect "code page 1252" 0
for row in 'Schäfer;17,5;3;' 'Weiß;12;2;' 'Jäger;9,5;1;'; do
    grep -q "^$row" "$dir/aus.csv" || fail "code page 1252: no row $row"
done

# --lang ja on the same machine: Japanese again.
run de_DE.UTF-8 /dev/null --lang ja --reliability 2 クラス.csv
expect "--lang ja" 2
grep -q '^--reliability' "$dir/err" && ! grep -q 'takes a number' "$dir/err" || fail "--lang ja: not Japanese"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
