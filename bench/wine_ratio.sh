#!/usr/bin/env bash
# The Windows build under Wine against the Linux build, side by side: the
# costliest rank's quantile in a loop (truescore_quantile_loop REPETITIONS,
# nanoseconds per call), the Linux program and the Windows one alternately,
# each pinned to the same core, ROUNDS times (default 5).  Prints each
# round's times and ratio, then the median ratio.  Run from the source
# directory after building build/ (native) and build-win/ (MinGW, as
# .ci/run does), with the Wine prefix of build-win:
#
#   WINEPREFIX=$PWD/build-win/wine bench/wine_ratio.sh [ROUNDS [REPETITIONS [CORE]]]
set -euo pipefail
rounds="${1:-5}"
repetitions="${2:-5000}"
core="${3:-2}"
linux=build/web/truescore_quantile_loop
windows=build-win/web/truescore_quantile_loop.exe
for program in "$linux" "$windows"; do
  [ -f "$program" ] || { echo "wine_ratio: $program is not built" >&2; exit 1; }
done
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start of a prefix sets it up: not timed.
wine "$windows" 1 >/dev/null 2>&1
for _ in $(seq "$rounds"); do
  on_linux="$(taskset -c "$core" "$linux" "$repetitions")"
  on_wine="$(taskset -c "$core" wine "$windows" "$repetitions" 2>/dev/null | tr -d '\r')"
  for time in "$on_linux" "$on_wine"; do
    [[ "$time" =~ ^[0-9]+$ ]] || { echo "wine_ratio: a run printed '$time', not nanoseconds" >&2; exit 1; }
  done
  echo "$on_wine $on_linux"
done | python3 -c '
import statistics, sys
ratios = []
for line in sys.stdin:
    wine, linux = (int(v) for v in line.split())
    ratios.append(wine / linux)
    print("wine %d ns / linux %d ns = %.3f" % (wine, linux, ratios[-1]))
print("median Wine/Linux: %.3f" % statistics.median(ratios))
'
