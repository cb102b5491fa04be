#!/usr/bin/env python3
"""Layer-to-raw ratios from a benchmark run in JSON with repetitions:

    korimo_bench --benchmark_filter='BM_(Scan8|Small5|Join5|EditUpdate|Seek|FindIndexed|FindUnindexed|Add)_' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json > run.json
    python3 bench/dao_ratios.py run.json

Each BM_<Case>_<Side>[/rows] is set against BM_<Case>_Raw[/rows] of the same run (medians).
"""
import json
import sys


def main(path):
    run = json.load(open(path))
    medians, counters = {}, {}
    for b in run["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]
        medians[name] = b["real_time"]
        counters[name] = {k: v for k, v in b.items() if k.endswith(("_per_row", "_open", "_to_record", "_read"))}
    print("load average:", run["context"].get("load_avg"))
    for name in sorted(medians):
        parts = name.split("/")
        head = parts[0].rsplit("_", 1)
        if head[1] == "Raw":
            continue
        raw = "/".join([head[0] + "_Raw"] + parts[1:])
        ratio = medians[name] / medians[raw] if raw in medians else float("nan")
        extra = " ".join(f"{k}={v:.1f}" for k, v in counters[name].items())
        print(f"{name:40s} {medians[name]:12.3f} raw {medians.get(raw, float('nan')):12.3f}  ratio {ratio:6.2f}  {extra}")


if __name__ == "__main__":
    main(sys.argv[1])
