#!/usr/bin/env python3
"""Times the engine's start-up to its welcome line, and a "new" (sent in the
pre-game handshake) to the next welcome line, over a number of runs. The
welcome line comes first in a game's start; each time is also taken to the
answer of a "help" sent with it, which comes only when the whole start (the
tables, the hash table, the learning file, the book conversion) is done.

    tools/startup_timer.py build/release/tamsin [runs]

Prints the median and the largest time of each, in milliseconds.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

WELCOME = b"Welcome to the chess playing program Tamsin\n"


def read_welcome(stream):
    line = stream.readline()
    if line != WELCOME:
        raise SystemExit(f"unexpected line {line!r}")


HELP_FIRST = b"Enter moves in algebraic notation, e.g e2e4\n"


def read_until(stream, wanted):
    while True:
        line = stream.readline()
        if not line:
            raise SystemExit("output ended")
        if line == wanted:
            return


def one_run(binary, cwd):
    t0 = time.perf_counter()
    p = subprocess.Popen([binary], cwd=cwd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, bufsize=0)
    p.stdin.write(b"help\n")
    read_welcome(p.stdout)
    t1 = time.perf_counter()
    read_until(p.stdout, HELP_FIRST)
    t2 = time.perf_counter()
    p.stdin.write(b"new\nhelp\n")
    read_until(p.stdout, WELCOME)
    t3 = time.perf_counter()
    read_until(p.stdout, HELP_FIRST)
    t4 = time.perf_counter()
    p.stdin.write(b"quit\n")
    p.stdin.close()
    p.wait(timeout=10)
    return [(t1 - t0) * 1000, (t2 - t0) * 1000, (t3 - t2) * 1000, (t4 - t2) * 1000]


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    with tempfile.TemporaryDirectory() as d:
        times = [one_run(binary, d) for _ in range(runs)]
    names = ["start-up to the welcome line", "start-up to ready (help answered)",
             "\"new\" to the welcome line", "\"new\" to ready (help answered)"]
    for i, name in enumerate(names):
        col = [t[i] for t in times]
        print(f"{name:34s} median {statistics.median(col):5.1f} ms, largest {max(col):5.1f} ms")


if __name__ == "__main__":
    main()
