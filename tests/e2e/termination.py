#!/usr/bin/env python3
"""A GUI that ends its engine with a signal gets the game record all the same.

xboard in protocol 1 ends an engine with "quit", SIGINT and SIGTERM within
the same millisecond. For each front end and each state the engine can be in
(waiting for the opponent, thinking on the opponent's time, thinking on its
own move), the engine is sent SIGTERM, alone or right after "quit" and SIGINT,
and must end by itself with status 0, its chess.txt holding the game's moves.

    tests/e2e/termination.py BINARY
"""
import os
import re
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selfplay import Engine  # noqa: E402

MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8][qrbn]?)$")
BESTMOVE = re.compile(r"^bestmove (\S+)")

# (name, lines that set the state up, the pattern of the reply to wait for, the lines after it)
CASES = [
    ("old subset, waiting", ["level 40 5 0", "easy", "e2e4"], MOVE, []),
    ("old subset, pondering", ["level 40 5 0", "hard", "e2e4"], MOVE, []),
    # The old subset reads no input while it thinks on its own move: it ends after that move.
    ("old subset, thinking", ["level 40 0:30 0", "easy", "e2e4"], MOVE, ["a2a3"]),
    ("protocol 2, thinking", ["xboard", "protover 2", "new", "easy", "level 40 5 0", "usermove e2e4"], MOVE,
     ["usermove a2a3"]),
    ("protocol 2, waiting", ["xboard", "protover 2", "new", "easy", "level 40 5 0", "usermove e2e4"], MOVE, []),
    ("protocol 2, pondering", ["xboard", "protover 2", "new", "hard", "level 40 5 0", "usermove e2e4"], MOVE, []),
    ("protocol 2, analysing", ["xboard", "protover 2", "new", "force", "usermove e2e4", "analyze"], None, []),
    ("UCI, waiting", ["uci", "position startpos moves e2e4", "go movetime 200"], BESTMOVE, []),
    ("UCI, searching", ["uci", "position startpos moves e2e4", "go infinite"], None, []),
]


def run(binary, name, setup, reply, after, with_quit):
    d = tempfile.mkdtemp(prefix="tamsin-term-")
    e = Engine(binary, d, name)
    for line in setup:
        e.send(line)
    if reply is not None:
        e.wait_for(reply, 10)
    for line in after:
        e.send(line)
    time.sleep(0.3)
    if with_quit:
        e.send("quit")
        e.proc.send_signal(signal.SIGINT)
    e.proc.send_signal(signal.SIGTERM)
    code = e.proc.wait(timeout=10)
    assert code == 0, f"exit status {code}"
    path = os.path.join(d, "chess.txt")
    assert os.path.exists(path), "no chess.txt"
    record = open(path).read()
    assert re.search(r"^1\. e2e4\b", record, re.M), f"the record lacks the game: {record!r}"
    left = [f for f in os.listdir(d) if f.endswith(".tmp")]
    assert not left, f"temporary files left: {left}"


def main():
    binary = os.path.abspath(sys.argv[1])
    failed = []
    for name, setup, reply, after in CASES:
        for with_quit in (False, True):
            label = f"{name}{', after quit and SIGINT' if with_quit else ''}"
            try:
                run(binary, label, setup, reply, after, with_quit)
                print(f"ok   {label}")
            except Exception as exc:  # noqa: BLE001 - report every case
                failed.append(label)
                print(f"FAIL {label}: {type(exc).__name__}: {exc}")
    if failed:
        print(f"{len(failed)} case(s) failed")
        return 1
    print("all termination cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
