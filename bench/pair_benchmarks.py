#!/usr/bin/env python3
"""Two builds of one Google Benchmark program, side by side.

    bench/pair_benchmarks.py BEFORE AFTER [--rounds 20] [--filter REGEX]

Runs BEFORE and AFTER one after the other, many short times, the order
swapped every round, both pinned to the same core. On a shared machine the
speed of memory changes from one minute to the next; a round's two runs see
nearly the same machine, so the median of the per-round ratios (AFTER's
fastest repetition over BEFORE's) says more than either build's figures
alone. Also printed: min and median of every repetition, and each build's
ratio to the floor benchmark (--floor, BM_FrameMemcpy by default) of the
same runs.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from collections import defaultdict


def run_once(binary, args, out):
    cmd = [binary, f"--benchmark_filter={args.filter}",
           f"--benchmark_repetitions={args.repetitions}",
           f"--benchmark_min_time={args.min_time}",
           f"--benchmark_out={out}", "--benchmark_out_format=json"]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   preexec_fn=lambda: os.sched_setaffinity(0, {args.core}))
    times = defaultdict(list)
    with open(out) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("run_type") != "iteration" or b.get("error_occurred"):
                continue
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
            times[b["run_name"]].append(b["real_time"] * scale)
    return times


def quartiles(values):
    v = sorted(values)
    return v[len(v) // 4], statistics.median(v), v[(3 * len(v)) // 4]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--rounds", type=int, default=20)
    p.add_argument("--filter", default=".")
    p.add_argument("--floor", default="BM_FrameMemcpy")
    p.add_argument("--repetitions", type=int, default=3)
    p.add_argument("--min-time", type=float, default=0.2)
    p.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)))
    args = p.parse_args()

    every = {"before": defaultdict(list), "after": defaultdict(list)}
    paired = defaultdict(list)
    with tempfile.TemporaryDirectory() as tmp:
        for r in range(args.rounds):
            order = ("before", "after") if r % 2 else ("after", "before")
            got = {}
            for which in order:
                got[which] = run_once(getattr(args, which), args, os.path.join(tmp, f"{which}.json"))
            for name, t in got["before"].items():
                if name in got["after"]:
                    every["before"][name] += t
                    every["after"][name] += got["after"][name]
                    paired[name].append(min(got["after"][name]) / min(t))
            print(f"round {r + 1}/{args.rounds}", file=sys.stderr)

    floor = {w: (min(every[w][args.floor]), statistics.median(every[w][args.floor]))
             for w in every if args.floor in every[w]}
    print(f"{args.rounds} rounds, {args.repetitions} repetitions each; times in µs, min / median")
    print(f"{'benchmark':34s} {'before':>17s} {'after':>17s} {'/floor before':>14s} {'after':>12s}"
          f"   after/before per round: median [quartiles]")
    for name, before in every["before"].items():
        after = every["after"][name]
        line = f"{name:34s} {min(before):8.1f}/{statistics.median(before):8.1f} {min(after):8.1f}/{statistics.median(after):8.1f}"
        if len(floor) == 2:
            fb, fa = floor["before"], floor["after"]
            line += (f" {min(before) / fb[0]:8.3f}/{statistics.median(before) / fb[1]:5.3f}"
                     f" {min(after) / fa[0]:6.3f}/{statistics.median(after) / fa[1]:5.3f}")
        q1, mid, q3 = quartiles(paired[name])
        line += f"   {mid:.3f} [{q1:.3f}..{q3:.3f}]"
        print(line)


if __name__ == "__main__":
    main()
