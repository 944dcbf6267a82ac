#!/usr/bin/env bash
# The Windows program run under Wine as a user runs it with redirected
# standard streams: the bytes it reads and writes are compared exactly.
# Expected Code Page 932 bytes come from iconv.
#
#   windows_program_test.sh PROGRAM.exe EMULATOR...
set -u
program="$1"
shift
emulator=("$@")

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0

# UTF-8 text as Code Page 932, and with CRLF line breaks (pipes: a command
# substitution would drop the last line break).
cp932() { iconv -f UTF-8 -t CP932; }
crlf() { printf '%s' "${1//$'\n'/$'\r\n'}"; }

# check NAME LOCALE STATUS INPUT-FILE EXPECTED-OUT-FILE EXPECTED-ERR-FILE
check() {
    local name="$1" locale="$2" status="$3"
    env -u LANG -u LANGUAGE -u LC_CTYPE -u LC_NUMERIC LC_ALL="$locale" "${emulator[@]}" "$program" \
        <"$4" >"$dir/out" 2>"$dir/err"
    local got=$?
    if [ "$got" -ne "$status" ]; then
        echo "$name: exit status $got, expected $status"
        failures=$((failures + 1))
    fi
    for stream in out err; do
        local want="$5"
        [ "$stream" = err ] && want="$6"
        if ! cmp -s "$dir/$stream" "$want"; then
            echo "$name: std$stream differs; got:"
            od -c "$dir/$stream" | head -20
            echo "expected:"
            od -c "$want" | head -20
            failures=$((failures + 1))
        fi
    done
}

prompt_r='信頼性係数 = '
prompts="${prompt_r}受験者総数N = 順位k（1：最下位 <= k <= N：最上位）= "
refuse_r='信頼性係数は0から1までの数値で入力してください（例：0.9）。'
ended='入力が終わったため、計算せずに終了します。'
results='一様分布：　Mean = 27.6    95%Invl = [21.4, 33.8]
正規分布：　Mean = 29.6    95%Invl = [23.7, 35.5]

Enterキーを押して終了。'

# Japanese locale: the OEM code page is 932.
printf '0.9\r\n40\r\n1\r\n\r\n' >"$dir/in"
crlf "$prompts$results" | cp932 >"$dir/want-out"
: >"$dir/want-err"
check "worked example, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"

# Not Code Page 932 (a lone lead byte), not a number, then full-width digits
# in Code Page 932; the input ends before the third answer.
{ printf '\x82\r\nabc\r\n'; printf '０．９' | cp932; printf '\r\n40\r\n'; } >"$dir/in"
printf '%s' "$prompt_r$prompt_r$prompts" | cp932 >"$dir/want-out"
crlf "$refuse_r
$refuse_r
$ended
" | cp932 >"$dir/want-err"
check "refusals and end of input, Code Page 932" ja_JP.UTF-8 1 "$dir/in" "$dir/want-out" "$dir/want-err"

# Input as editors and shells save it, on a Code Page 932 console: UTF-8
# with a BOM (Notepad), UTF-8 without one, UTF-16LE with a BOM (PowerShell
# 5.1's >), and the full stop a kana-mode input method types.
crlf "$prompts$results" | cp932 >"$dir/want-out"
: >"$dir/want-err"
printf '\xEF\xBB\xBF0.9\r\n40\r\n1\r\n\r\n' >"$dir/in"
check "UTF-8 with BOM, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"
printf '０．９\r\n40\r\n1\r\n\r\n' >"$dir/in"
check "UTF-8 without BOM, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"
{ printf '\xFF\xFE'; printf '0.9\r\n40\r\n1\r\n\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$dir/in"
check "UTF-16LE with BOM, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"
{ printf '０。９' | cp932; printf '\r\n40\r\n1\r\n\r\n'; } >"$dir/in"
check "full stop in kana mode, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"

# A reliability above 1 is asked again.
printf '1.5\r\n0.9\r\n40\r\n1\r\n\r\n' >"$dir/in"
crlf "$prompt_r$prompts$results" | cp932 >"$dir/want-out"
crlf "$refuse_r
" | cp932 >"$dir/want-err"
check "reliability above 1, Code Page 932" ja_JP.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"

# Output that cannot be written: its own status and a message.
printf '0.9\r\n40\r\n1\r\n\r\n' >"$dir/in"
env -u LANG -u LANGUAGE -u LC_CTYPE -u LC_NUMERIC LC_ALL=ja_JP.UTF-8 "${emulator[@]}" "$program" \
    <"$dir/in" >/dev/full 2>"$dir/err"
got=$?
crlf "出力を書き込めなかったため、終了します。
" | cp932 >"$dir/want-err"
if [ "$got" -ne 3 ] || ! cmp -s "$dir/err" "$dir/want-err"; then
    echo "full disk: exit status $got, expected 3; stderr:"
    od -c "$dir/err" | head -5
    failures=$((failures + 1))
fi

# German locale: decimal comma; Code Page 850 has no Japanese, so UTF-8 on
# both output streams.
printf '0.9\r\n0,9\r\n40\r\n1\r\n\r\n' >"$dir/in"
crlf "$prompt_r$prompts${results//./,}" >"$dir/want-out"
crlf "${refuse_r//./,}
" >"$dir/want-err"
check "German decimal comma, UTF-8" de_DE.UTF-8 0 "$dir/in" "$dir/want-out" "$dir/want-err"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
