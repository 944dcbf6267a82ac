#!/usr/bin/env bash
# What a Windows user gets, checked from the files alone: truescore.exe and
# truescore-class.exe each carry their own version information and manifest
# as resources, import no DLL but Windows' own, and hold no debug sections
# in a Release build; the ZIP made by CPack holds both .exe files and the two
# readmes, with CRLF line breaks (the Japanese one UTF-8 with a byte order
# mark, the English one ASCII), each telling of both programs.
#
#   windows_package_test.sh EXE CLASS-EXE VERSION stripped|unstripped OBJDUMP OBJCOPY CMAKE CPACK CPACK-CONFIG
set -u
export LC_ALL=C
exe="$1" class_exe="$2" version="$3" debug="$4" objdump="$5" objcopy="$6" cmake="$7" cpack="$8" cpack_config="$9"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "$*"
    failures=$((failures + 1))
}

# Bytes as " hh hh ...", one line: a search for " hh hh" matches whole bytes.
hex() { od -An -v -tx1 | tr -d '\n'; }
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | hex; }
ascii() { printf '%s' "$1" | hex; }
# Little-endian unsigned number of SIZE bytes at OFFSET of FILE.
number_at() {
    local bytes i value=0
    read -r -a bytes < <(od -An -v -tu1 -j"$2" -N"$3" "$1")
    for ((i = $3 - 1; i >= 0; i--)); do value=$((value * 256 + bytes[i])); done
    echo "$value"
}
# "ID OFFSET" for each numbered entry of the resource directory at OFFSET of
# FILE (a .rsrc section); OFFSET is that of the entry's data or subdirectory.
directory_entries() {
    local named count i entry
    named=$(number_at "$1" $(($2 + 12)) 2)
    count=$(number_at "$1" $(($2 + 14)) 2)
    for ((i = 0; i < count; i++)); do
        entry=$(($2 + 16 + (named + i) * 8))
        echo "$(number_at "$1" "$entry" 4) $(($(number_at "$1" $((entry + 4)) 4) & 0x7fffffff))"
    done
}
# The offset of resource ID in the directory at OFFSET of FILE, if present.
find_entry() { directory_entries "$1" "$2" | awk -v id="$3" '$1 == id { print $2 }'; }

# check_resources NAME EXE PROGRAM
check_resources() {
    local name="$1" file="$2" program="$3" rsrc="$dir/rsrc" rsrc_hex
    # The version (type 16) and the manifest Windows reads at start-up
    # (type 24, ID 1).
    rm -f "$rsrc"
    "$objcopy" -O binary --only-section=.rsrc "$file" "$rsrc" 2>/dev/null
    if [ ! -s "$rsrc" ]; then
        fail "$name: no resource section"
        return
    fi
    [ -n "$(find_entry "$rsrc" 0 16)" ] || fail "$name: no version resource"
    local manifest
    manifest=$(find_entry "$rsrc" 0 24)
    if [ -z "$manifest" ] || [ -z "$(find_entry "$rsrc" "$manifest" 1)" ]; then
        fail "$name: no manifest resource with ID 1"
    fi

    rsrc_hex=$(hex <"$rsrc")
    local major minor patch
    IFS=. read -r major minor patch <<<"$version"
    # VS_FIXEDFILEINFO: signature, structure version, then the file and
    # product versions as two little-endian DWORDs each.
    local dword_ms dword_ls fixed
    dword_ms=$(printf ' %02x %02x %02x %02x' $((minor & 255)) $((minor >> 8)) $((major & 255)) $((major >> 8)))
    dword_ls=$(printf ' 00 00 %02x %02x' $((patch & 255)) $((patch >> 8)))
    fixed=" bd 04 ef fe 00 00 01 00$dword_ms$dword_ls$dword_ms$dword_ls"
    [[ "$rsrc_hex" == *"$fixed"* ]] || fail "$name: fixed file and product version are not $version.0"
    # The strings: key, NUL, padding to 32 bits, value, NUL; in the
    # Japanese block and in the English one.
    local key value count
    for block in 041104B0 040904B0; do
        [[ "$rsrc_hex" == *"$(utf16 "$block")"* ]] || fail "$name: no string block $block"
    done
    while IFS='=' read -r key value; do
        count=$(grep -oE "$(utf16 "$key") 00 00( 00 00)?$(utf16 "$value") 00 00" <<<"$rsrc_hex" | wc -l)
        [ "$count" -eq 2 ] || fail "$name: $key \"$value\" found $count times, expected in both blocks"
    done <<EOF
FileVersion=$version
ProductVersion=$version
ProductName=truescore
InternalName=$program
OriginalFilename=$program.exe
EOF
    # Languages and code pages: Japanese, then English (United States); both
    # Unicode (1200).
    grep -qE "$(utf16 Translation) 00 00( 00 00)? 11 04 b0 04 09 04 b0 04" <<<"$rsrc_hex" ||
        fail "$name: translation table is not Japanese then English, Unicode"

    # The manifest: run with the user's rights, Windows 7 to 11; nothing that
    # changes how text or the window behaves.
    for text in 'level="asInvoker"' "name=\"$program\" version=\"$version.0\"" \
        '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' \
        '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
        [[ "$rsrc_hex" == *"$(ascii "$text")"* ]] || fail "$name: manifest lacks $text"
    done
    for text in activeCodePage dpiAware dpiAwareness; do
        [[ "$rsrc_hex" != *"$(ascii "$text")"* ]] || fail "$name: manifest sets $text"
    done
}

# check_exe NAME EXE PROGRAM stripped|unstripped
check_exe() {
    local name="$1" file="$2" imports
    check_resources "$name" "$file" "$3"

    # Debug sections: none in what users get; kept by RelWithDebInfo.
    local sections
    sections=$("$objdump" -h "$file" | grep -c ' \.debug_')
    if [ "$4" = stripped ] && [ "$sections" -ne 0 ]; then
        fail "$name: $sections debug sections"
    elif [ "$4" = unstripped ] && [ "$sections" -eq 0 ]; then
        fail "$name: no debug sections"
    fi

    # Imported DLLs: Windows' own only (no libstdc++, libgcc or winpthread).
    imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    echo "$name imports: $(tr '\n' ' ' <<<"$imports")"
    [ -n "$imports" ] || fail "$name: no imports found"
    while read -r dll; do
        grep -qixE '(kernel32|msvcrt|ucrtbase|user32|advapi32|shell32|api-ms-win-[a-z0-9-]+)\.dll' <<<"$dll" ||
            fail "$name: imports $dll"
    done <<<"$imports"
}

check_exe "built program" "$exe" truescore "$debug"
check_exe "built class program" "$class_exe" truescore-class "$debug"

# The ZIP, made as 'cmake --build ... --target package' makes it, from the
# build as it is: with Ninja's rules named, CPack has no "preinstall" target
# to build first, and so does not build again from within a test.
if ! "$cpack" --config "$cpack_config" -B "$dir/package" -D CPACK_CMAKE_GENERATOR=Ninja \
    >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log"
    fail "cpack failed"
else
    zip="$dir/package/truescore-$version-win64.zip"
    mkdir "$dir/unpacked"
    (cd "$dir/unpacked" && "$cmake" -E tar xf "$zip") || fail "cannot unpack $zip"
    files=$(cd "$dir/unpacked" && find . -type f | sort | tr '\n' ' ')
    [ "$files" = "./README-en.txt ./README-ja.txt ./truescore-class.exe ./truescore.exe " ] ||
        fail "ZIP holds $files"
    for program in truescore truescore-class; do
        if [ -f "$dir/unpacked/$program.exe" ]; then
            check_exe "packaged $program.exe" "$dir/unpacked/$program.exe" "$program" stripped
        fi
    done
    for readme in README-ja.txt README-en.txt; do
        file="$dir/unpacked/$readme"
        [ -f "$file" ] || continue
        readme_hex=$(hex <"$file")
        lf=$(grep -o ' 0a' <<<"$readme_hex" | wc -l)
        crlf=$(grep -o ' 0d 0a' <<<"$readme_hex" | wc -l)
        if [ "$lf" -eq 0 ] || [ "$lf" -ne "$crlf" ]; then
            fail "$readme: $lf line breaks, $crlf of them CRLF"
        fi
        grep -q "^truescore $version"$'\r'"\$" <(sed '1s/^\xef\xbb\xbf//' "$file") ||
            fail "$readme: first line is not \"truescore $version\""
        grep -q 'truescore-class\.exe' "$file" || fail "$readme: says nothing of truescore-class.exe"
    done
    file="$dir/unpacked/README-ja.txt"
    if [ -f "$file" ]; then
        [ "$(head -c3 "$file" | hex)" = " ef bb bf" ] || fail "README-ja.txt: no UTF-8 byte order mark"
        iconv -f UTF-8 -t UTF-16LE <"$file" >/dev/null 2>&1 || fail "README-ja.txt: not UTF-8"
    fi
    file="$dir/unpacked/README-en.txt"
    if [ -f "$file" ] && grep -qE ' [89a-f][0-9a-f]' <<<"$(hex <"$file")"; then
        fail "README-en.txt: not ASCII"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
