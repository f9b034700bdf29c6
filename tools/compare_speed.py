#!/usr/bin/env python3
"""Compares the benchmark speed of two builds on this machine.

    tools/compare_speed.py [--rounds N] [--depth D] BASE NEW

BASE and NEW are each a bench executable (for example build/pgo/bench) or a
git revision of this repository (a commit, a branch, HEAD), which is checked
out into a temporary worktree and built as a plain Release bench (CMake,
-O3); --this-bench builds it with this tree's benchmark driver, for a
revision whose bench does not yet write its thinking lines. The two benches run alternately, the order swapped every round so that
a drift in the machine's load falls on both, and each round prints both node
rates and their ratio NEW/BASE. At the end: the median ratio, and whether
every per-position node count and every thinking line (scores, node counts,
principal variations; the time field left out) agrees between the two builds
and between all rounds. Exit status 0 only when everything agrees.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def build_revision(rev, work, this_driver, worktrees):
    """Checks REV out into WORK (noted in WORKTREES for the clean-up) and
    builds its bench; returns the bench's path. With THIS_DRIVER the checkout's tools/bench.cpp
    is replaced by this tree's (same positions, but it writes thinking lines),
    so that an older revision's lines can be compared too."""
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", rev + "^{commit}"],
                         check=True, capture_output=True, text=True).stdout.strip()
    src = os.path.join(work, "src-" + sha[:12])
    build = os.path.join(work, "build-" + sha[:12])
    if not os.path.isdir(src):
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", src, sha],
                       check=True, capture_output=True)
        worktrees.append(src)
        if this_driver:
            shutil.copy(os.path.join(ROOT, "tools", "bench.cpp"), os.path.join(src, "tools", "bench.cpp"))
    jobs = os.environ.get("JOBS", "4")
    try:
        subprocess.run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DTAMSIN_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "bench", "-j", jobs],
                       check=True, stdout=subprocess.DEVNULL)
    except subprocess.CalledProcessError:
        hint = " with this tree's benchmark driver (which may not fit it)" if this_driver else ""
        raise SystemExit(f"cannot build the bench of {rev}{hint}")
    return os.path.join(build, "bench")


def resolve(arg, work, worktrees, this_driver):
    if os.path.isfile(arg) and os.access(arg, os.X_OK):
        return os.path.abspath(arg)
    return build_revision(arg, work, this_driver, worktrees)


def run_bench(bench, depth, lines_path):
    """Runs one benchmark; returns (per-position node counts, nodes/s, thinking lines)."""
    if os.path.exists(lines_path):
        os.remove(lines_path)
    out = subprocess.run([bench, str(depth), lines_path], check=True, capture_output=True,
                         text=True).stdout
    counts = []
    rate = None
    for line in out.splitlines():
        words = line.split()
        if words and words[0] == "total":
            rate = float(words[-2])
        elif "nodes" in words:
            counts.append(int(words[words.index("nodes") - 1]))
    if rate is None or not counts:
        sys.exit(f"{bench}: no benchmark summary in its output")
    # "depth score centiseconds nodes pv": everything but the time must repeat.
    if not os.path.exists(lines_path):
        return counts, rate, None  # a bench older than its lines-file argument
    lines = []
    with open(lines_path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 4 and all(w.lstrip("-").isdigit() for w in words[:4]):
                del words[2]
            lines.append(" ".join(words))
    return counts, rate, lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("base", help="bench executable or git revision")
    parser.add_argument("new", help="bench executable or git revision")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--depth", type=int, default=11, help="bench iteration (default 11)")
    parser.add_argument("--this-bench", action="store_true",
                        help="build revisions with this tree's tools/bench.cpp (thinking lines compared)")
    args = parser.parse_args()
    if args.rounds < 1:
        sys.exit("--rounds must be at least 1")

    work = tempfile.mkdtemp(prefix="tamsin-speed-")
    worktrees = []
    try:
        benches = [resolve(a, work, worktrees, args.this_bench) for a in (args.base, args.new)]
        print(f"base {benches[0]}\nnew  {benches[1]}")
        lines_path = os.path.join(work, "lines.txt")
        reference = [None, None]
        ratios = []
        agree = True
        for r in range(args.rounds):
            order = (0, 1) if r % 2 == 0 else (1, 0)
            rates = [0.0, 0.0]
            for i in order:
                counts, rates[i], lines = run_bench(benches[i], args.depth, lines_path)
                if reference[i] is None:
                    reference[i] = (counts, lines)
                elif reference[i] != (counts, lines):
                    agree = False
                    print(f"round {r + 1}: {('base', 'new')[i]} searched differently from its first round")
            ratios.append(rates[1] / rates[0])
            print(f"round {r + 1:2d}: base {rates[0]:10.0f} nodes/s  new {rates[1]:10.0f} nodes/s  "
                  f"ratio {ratios[-1]:.3f}", flush=True)

        (base_counts, base_lines), (new_counts, new_lines) = reference
        if base_counts != new_counts:
            agree = False
            for k, (a, b) in enumerate(zip(base_counts, new_counts)):
                if a != b:
                    print(f"position {k + 1}: base {a} nodes, new {b} nodes")
            if len(base_counts) != len(new_counts):
                print(f"base has {len(base_counts)} positions, new {len(new_counts)}")
        compared_lines = base_lines is not None and new_lines is not None
        if compared_lines and base_lines != new_lines:
            agree = False
            for a, b in zip(base_lines, new_lines):
                if a != b:
                    print(f"first differing thinking line:\n  base: {a}\n  new:  {b}")
                    break
            else:
                print(f"base printed {len(base_lines)} thinking lines, new {len(new_lines)}")
        print(f"median ratio {statistics.median(ratios):.3f} "
              f"(lowest {min(ratios):.3f}, highest {max(ratios):.3f}, {args.rounds} rounds)")
        if not compared_lines:
            lines_note = "thinking lines not compared: a bench that does not write them"
        else:
            lines_note = "thinking lines " + ("identical" if base_lines == new_lines else "differ")
        print(f"node counts: {'all' if agree else 'NOT all'} agree "
              f"({len(base_counts)} positions, {sum(base_counts)} nodes; {lines_note})")
        return 0 if agree else 1
    finally:
        for src in worktrees:
            subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", src],
                           capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
