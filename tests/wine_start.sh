#!/bin/sh
# Brings Wine's server and background services up with their output on
# /dev/null before the tests run programs under Wine.  Started by a test
# instead, they would inherit that test's output pipes and keep CTest waiting
# until Wine shuts down (seconds per test).  The server stays up for 30 s
# after the last program ends.  Creates the Wine prefix when there is none.
#
#   wine_start.sh WINE WINESERVER
wine="$1"
wineserver="$2"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A server still up from the build (test discovery) ends within 3 s; one that
# stays longer (a previous test run's, or a program's) is used as it is.
if ! "$wineserver" -p30 </dev/null >/dev/null 2>&1; then
    timeout 4 "$wineserver" -w </dev/null >/dev/null 2>&1
    "$wineserver" -p30 </dev/null >/dev/null 2>&1
fi
"$wine" wineboot </dev/null >/dev/null 2>&1
