#!/usr/bin/env bash
# Puts Debian's source of each named source package, with Debian's patches
# applied, into BUILD_DIR/third_party/PACKAGE, where a cross build compiles
# it: the Windows build (cmake/mingw-w64-x86_64.cmake) and the web page's
# (emcmake) read workbooks with zlib's minizip and expat compiled from them
# (cmake/WorkbookReader.cmake):
#
#   cmake/fetch-debian-source.sh build-win zlib expat
#   cmake/fetch-debian-source.sh build-web zlib expat
#
# It installs dpkg-dev (to unpack source packages) when it is missing and,
# when apt knows no source packages yet, adds a deb-src entry for Debian 12
# (bookworm) main in /etc/apt/sources.list.d/truescore-deb-src.sources and
# updates apt's lists, as cmake/fetch-xlsxwriter-source.sh does.  Nothing else
# outside BUILD_DIR is changed.  A package whose source is already there is
# left as it is.
set -euo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 BUILD_DIR PACKAGE..." >&2
  exit 2
fi
third_party="$1/third_party"
shift

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q 'install ok installed'; then
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q dpkg-dev
fi

for package in "$@"; do
  target="$third_party/$package"
  if [ -f "$target/.fetched" ]; then
    continue
  fi
  # apt-cache showsrc fails when no deb-src entry is configured (or its
  # lists were never downloaded).
  if ! apt-cache showsrc "$package" 2>/dev/null | grep -q '^Package:'; then
    if ! grep -qsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list \
         /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
      echo "fetch-debian-source: adding /etc/apt/sources.list.d/truescore-deb-src.sources"
      as_root tee /etc/apt/sources.list.d/truescore-deb-src.sources >/dev/null <<'SOURCES'
# Debian's source packages, for the Windows and web builds of truescore.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    fi
    as_root apt-get update -q
  fi
  # apt-get source unpacks into the current folder, as PACKAGE-VERSION/
  # beside the downloaded files; a scratch folder keeps the name fixed.
  scratch="$third_party/$package-download"
  rm -rf "$scratch" "$target"
  mkdir -p "$scratch"
  (cd "$scratch" && apt-get source -q "$package")
  unpacked=()
  for folder in "$scratch"/*/; do
    unpacked+=("$folder")
  done
  if [ "${#unpacked[@]}" -ne 1 ]; then
    echo "fetch-debian-source: no single unpacked source of $package in $scratch" >&2
    exit 1
  fi
  mv "${unpacked[0]}" "$target"
  rm -rf "$scratch"
  touch "$target/.fetched"
  echo "fetch-debian-source: $target"
done
