#!/usr/bin/env bash
# Puts Debian's source of libxlsxwriter, with Debian's patches applied, into
# BUILD_DIR/third_party/libxlsxwriter, where the Windows build (cmake -B
# BUILD_DIR --toolchain cmake/mingw-w64-x86_64.cmake) compiles it with
# MinGW-w64:
#
#   cmake/fetch-xlsxwriter-source.sh build-win
#
# It also installs what that needs (dpkg-dev to unpack the source package,
# libz-mingw-w64-dev for zlib) and, when apt knows no source packages yet, adds
# a deb-src entry for Debian 12 (bookworm) main in
# /etc/apt/sources.list.d/truescore-deb-src.sources and updates apt's lists.
# Nothing else outside BUILD_DIR is changed.  Does nothing when the source is
# already there.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
third_party="$1/third_party"
target="$third_party/libxlsxwriter"
if [ -f "$target/CMakeLists.txt" ]; then
  exit 0
fi

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in dpkg-dev libz-mingw-w64-dev; do
  installed "$p" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# apt-cache showsrc fails when no deb-src entry is configured (or its lists
# were never downloaded).
if ! apt-cache showsrc libxlsxwriter 2>/dev/null | grep -q '^Package:'; then
  if ! grep -qsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list \
       /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
    echo "fetch-xlsxwriter-source: adding /etc/apt/sources.list.d/truescore-deb-src.sources"
    as_root tee /etc/apt/sources.list.d/truescore-deb-src.sources >/dev/null <<'EOF'
# Debian's source packages, for the Windows build of truescore (libxlsxwriter).
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  as_root apt-get update -q
fi

# apt-get source unpacks into the current folder, as libxlsxwriter-VERSION/
# beside the downloaded files; a scratch folder keeps the name fixed.
scratch="$third_party/libxlsxwriter-download"
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$scratch" && apt-get source -q libxlsxwriter)
unpacked=("$scratch"/libxlsxwriter-*/)
if [ "${#unpacked[@]}" -ne 1 ] || [ ! -f "${unpacked[0]}CMakeLists.txt" ]; then
  echo "fetch-xlsxwriter-source: no unpacked source in $scratch" >&2
  exit 1
fi
mv "${unpacked[0]}" "$target"
rm -rf "$scratch"
echo "fetch-xlsxwriter-source: $target"
