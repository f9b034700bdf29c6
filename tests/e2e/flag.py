#!/usr/bin/env python3
"""End-to-end test of moves on a nearly empty clock, through the real binary.

A GUI with flag calling scores a move that comes after the engine's clock ran
out as a loss. For each control (conventional and increment), each clock
(5, 20 and 50 centiseconds, sent with "time" before the reply) and pondering
on and off, the engine plays a few moves; the replies alternate between the
move it predicted (its running search becomes the real one) and another one
(a new search). Every move must arrive before the clock the engine was given
would run out, counted from the moment the reply was written to it.
"""
import os
import re
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board import Board  # noqa: E402
from selfplay import Engine  # noqa: E402

MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8])q?$")
PROMPT = re.compile(r"^Please enter your move \(or just enter to play (\S+)\)$")
TIMEOUT = 20
MOVES_PER_CASE = 6

CONTROLS = ["level 40 0:06 0", "level 0 0:03 0.1"]
CLOCKS_CS = [5, 20, 50]
PONDER = ["easy", "hard"]


class TimedEngine(Engine):
    """The engine, with the moment each output line was read."""

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line.rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def next_line(self, pattern, timeout=TIMEOUT):
        """(arrival time, match) of the next line matching pattern."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no line matching {pattern.pattern}; last: {self.transcript[-12:]}")
            try:
                at, line = self.lines.get(timeout=left)
            except Exception:
                continue
            if line is None:
                raise AssertionError(f"output ended before {pattern.pattern}; last: {self.transcript[-12:]}")
            self.transcript.append("< " + line)
            m = pattern.match(line)
            if m:
                return at, m


def play_case(binary, workdir, control, clock_cs, ponder):
    """Returns (problems found, the longest time a move took in ms)."""
    for book in ("tamsbook.w", "tamsbook.b"):
        open(os.path.join(workdir, book), "w").close()
    e = TimedEngine(binary, workdir, "engine")
    board = Board()
    problems = []
    worst_ms = 0.0
    try:
        e.send_raw(f"{ponder}\n{control}\ngo\n")
        sent = reply = kind = None  # the first move comes before any clock is given
        for n in range(MOVES_PER_CASE + 1):
            arrived, m = e.next_line(MOVE)
            move = m.group(1)
            if sent is not None:
                spent_ms = (arrived - sent) * 1000
                worst_ms = max(worst_ms, spent_ms)
                if spent_ms >= clock_cs * 10:
                    problems.append(f"move {n + 1} (after the {kind} reply {reply}) came {spent_ms:.1f} ms "
                                    f"after it, with {clock_cs * 10} ms on the clock")
            if not board.is_legal(move):
                problems.append(f"illegal engine move {move}")
                break
            board.apply(move)
            _, p = e.next_line(PROMPT)
            if n == MOVES_PER_CASE:
                break
            legal = board.legal_moves()
            prediction = p.group(1)
            others = [x for x in legal if x != prediction]
            # Even rounds play the prediction when there is one, odd rounds another move.
            reply = prediction if n % 2 == 0 and prediction in legal else others[n % len(others)]
            kind = "predicted" if reply == prediction else "other"
            board.apply(reply)
            sent = time.monotonic()
            e.send_raw(f"time {clock_cs}\n{reply}\n")
        e.send("quit")
        code = e.finish()
        if code != 0:
            problems.append(f"exit status {code}")
    finally:
        if e.proc.poll() is None:
            e.proc.kill()
            e.proc.wait()
    if problems:
        problems.append("transcript tail:\n    " + "\n    ".join(e.transcript[-20:]))
    return problems, worst_ms


def first_reply_case(binary, workdir, clock_cs):
    """A "time" line before the engine's first reply (in the handshake, after
    a level of five minutes): that reply too must come before the flag."""
    for book in ("tamsbook.w", "tamsbook.b"):
        open(os.path.join(workdir, book), "w").close()
    e = TimedEngine(binary, workdir, "engine")
    problems = []
    try:
        e.next_line(re.compile(r"^Welcome"))
        e.send_raw(f"level 40 5 0\ntime {clock_cs}\notim {clock_cs}\n")
        sent = time.monotonic()
        e.send_raw("a2a3\n")
        arrived, m = e.next_line(MOVE)
        spent_ms = (arrived - sent) * 1000
        if spent_ms >= clock_cs * 10:
            problems.append(f"the first reply came {spent_ms:.1f} ms after a2a3, with {clock_cs * 10} ms on the clock")
        e.send("quit")
        if e.finish() != 0:
            problems.append("exit status not 0")
    finally:
        if e.proc.poll() is None:
            e.proc.kill()
            e.proc.wait()
    return problems, spent_ms if not problems else 0.0


def main():
    binary = os.path.abspath(sys.argv[1])
    failed = 0
    for clock_cs in CLOCKS_CS[1:]:
        name = f"level 40 5 0, time {clock_cs} in the handshake"
        with tempfile.TemporaryDirectory() as d:
            problems, spent_ms = first_reply_case(binary, d, clock_cs)
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "\n  ".join(problems))
        else:
            print(f"ok   {name}: the first reply took {spent_ms:.1f} ms")
    for control in CONTROLS:
        for clock_cs in CLOCKS_CS:
            for ponder in PONDER:
                name = f"{control}, time {clock_cs}, {ponder}"
                with tempfile.TemporaryDirectory() as d:
                    problems, worst_ms = play_case(binary, d, control, clock_cs, ponder)
                if problems:
                    failed += 1
                    print(f"FAIL {name}: " + "\n  ".join(problems))
                else:
                    print(f"ok   {name}: the slowest move took {worst_ms:.1f} ms")
    if failed:
        raise SystemExit(f"{failed} case(s) failed")


if __name__ == "__main__":
    main()
