#!/usr/bin/env bash
# The costliest quantile against its 15,444 bare exp calls, side by side:
# ROUNDS runs (default 7) of the benchmark, each with 10 interleaved
# repetitions of both; prints the ratio of the medians per round, sorted,
# and the lanes the quadrature ran in (TRUESCORE_LANES=8, 4 or 2 chooses them).
# Run from the source directory after building the bench preset.
set -euo pipefail
rounds="${1:-7}"
for _ in $(seq "$rounds"); do
  build-bench/bench/truescore_bench --benchmark_filter='2147483647|baseline' \
    --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
m = {b["run_name"]: b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"}
q = next(v for k, v in m.items() if k.startswith("calc_z_normal"))
e = next(v for k, v in m.items() if k.startswith("exp_baseline"))
print("%.1f us / %.1f us = %.3f  (%d lanes)" % (q["real_time"], e["real_time"], q["real_time"] / e["real_time"], q["lanes"]))
'
done | sort -t= -k2 -n
