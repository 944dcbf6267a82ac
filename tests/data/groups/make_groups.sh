#!/bin/sh
# Remakes the year group's workbooks of this folder: make_groups.py writes
# each as a flat OpenDocument file; LibreOffice opens it, computes its
# formulas and saves it as .xlsx.  Needs soffice (LibreOffice); CI does not
# run it.
#
#   sh tests/data/groups/make_groups.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_groups.py" "$work"
mkdir -p "$work/profile/user"
for name in two_classes renamed one_sheet three_subjects three_subjects_one_sheet; do
  rm -rf "$work/out"
  soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to 'xlsx:Calc MS Excel 2007 XML' --outdir "$work/out" "$work/$name.fods" > /dev/null 2>&1
  mv "$work/out/$name.xlsx" "$here/$name.xlsx"
done
