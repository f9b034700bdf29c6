#!/usr/bin/env python3
"""Plays Tamsin against a second instance of itself over pipes.

Each engine runs in its own temporary directory. The harness relays every
"move" line to the other engine (preceded by "time" with that engine's clock),
and checks that every move is answered (so it was accepted), that no engine
overruns its clock, and that the game ends with a result line, or is stopped
after --max-moves with "exit", which must write a well-formed chess.txt.
"""
import argparse
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

RESULT_RE = re.compile(r"^(resign|1/2-1/2 \{.*\})$")
MOVE_RE = re.compile(r"^move ([a-h][1-8][a-h][1-8]q?)$")


class Engine:
    def __init__(self, binary, workdir, name):
        self.name = name
        self.workdir = workdir
        self.proc = subprocess.Popen([binary], cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        self.transcript = []
        threading.Thread(target=self._pump, daemon=True).start()
        threading.Thread(target=self._drain_stderr, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def _drain_stderr(self):
        for line in self.proc.stderr:
            self.transcript.append("! " + line.rstrip("\n"))

    def send(self, text):
        self.transcript.append("> " + text)
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def send_raw(self, data):
        """Writes data as it is, in one write (several lines, or part of one)."""
        self.transcript.append("> " + repr(data))
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def wait_for(self, pattern, timeout):
        """Next line matching pattern (a compiled regex), or raises."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"{self.name}: no line matching {pattern.pattern} within {timeout:.1f}s")
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise EOFError(f"{self.name}: output ended (exit code {self.proc.poll()})")
            self.transcript.append("< " + line)
            m = pattern.match(line)
            if m:
                return m

    def cpu_seconds(self):
        """The process's user and system time so far, every thread's."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def finish(self, timeout=10):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=timeout)


MOVE_OR_RESULT = re.compile(r"^(move ([a-h][1-8][a-h][1-8]q?)|resign|1/2-1/2 \{.*\})$")


def check_record(path, engine_plays_white, moves_white, moves_black):
    with open(path) as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "record does not end with a newline"
    lines = lines[:-1]
    tags = ['[Event ""]', '[Site  ""]', '[Date ""]']
    tags += (['[White "Tamsin vK.L.W 0.14"]', '[Black ""]'] if engine_plays_white
             else ['[White ""]', '[Black "Tamsin vK.L.W 0.14"]'])
    tags += ['[Result ""]']
    assert lines[:6] == tags, f"bad tags: {lines[:6]}"
    for n, line in enumerate(lines[6:], start=1):
        w = moves_white[n - 1] if n <= len(moves_white) else ""
        b = moves_black[n - 1] if n <= len(moves_black) else ""
        assert line == f"{n}. {w} {b}", f"record line {n}: {line!r}, expected {n}. {w} {b}"
    # Every move played, once, and no line for a move not played yet.
    expected = max(len(moves_white), len(moves_black))
    assert len(lines) - 6 == expected, f"record has {len(lines) - 6} move lines, expected {expected}"


def play(binary, level, base_seconds, increment, moves_per_control, max_moves, ponder, margin):
    with tempfile.TemporaryDirectory() as dw, tempfile.TemporaryDirectory() as db:
        white = Engine(binary, dw, "white")
        black = Engine(binary, db, "black")
        for e in (white, black):
            e.send(ponder)
            e.send(level)
        clocks = {"white": base_seconds, "black": base_seconds}
        moves = {"white": [], "black": []}
        think_times = {"white": [], "black": []}
        lowest = {"white": base_seconds, "black": base_seconds}  # least time left after any move
        white.send("time %d" % int(clocks["white"] * 100))
        white.send("go")
        mover, other = white, black
        result = None
        ply = 0
        try:
            while True:
                start = time.monotonic()
                m = mover.wait_for(MOVE_OR_RESULT, clocks[mover.name] + margin)
                spent = time.monotonic() - start
                if m.group(2) is None:
                    result = m.group(1)
                    break
                clocks[mover.name] -= spent
                think_times[mover.name].append(spent)
                lowest[mover.name] = min(lowest[mover.name], clocks[mover.name])
                assert clocks[mover.name] > -0.05, f"{mover.name} overran its clock: {clocks[mover.name]:.2f}s"
                clocks[mover.name] += increment
                if moves_per_control and len(moves[mover.name]) % moves_per_control == moves_per_control - 1:
                    clocks[mover.name] += base_seconds  # a new control period
                text = m.group(2)
                moves[mover.name].append(text[:4])
                ply += 1
                if ply >= 2 * max_moves:
                    break
                other.send("time %d" % max(0, int(clocks[other.name] * 100)))
                other.send(text)
                mover, other = other, mover
            for e in (white, black):
                e.send("exit")
            codes = [e.finish() for e in (white, black)]
            assert codes == [0, 0], f"exit codes {codes}"
            if os.environ.get("DUMP"):
                for e in (white, black):
                    print(f"--- {e.name} transcript", file=sys.stderr)
                    print("\n".join(e.transcript), file=sys.stderr)
            if result is None:
                # The last move was not relayed: the other engine's record lacks it.
                seen = {mover.name: moves, other.name: dict(moves)}
                seen[other.name][mover.name] = moves[mover.name][:-1]
                check_record(os.path.join(dw, "chess.txt"), True, seen["white"]["white"], seen["white"]["black"])
                check_record(os.path.join(db, "chess.txt"), False, seen["black"]["white"], seen["black"]["black"])
        except Exception:
            for e in (white, black):
                print(f"--- {e.name} transcript (last 40 lines)", file=sys.stderr)
                print("\n".join(e.transcript[-int(os.environ.get("TRANSCRIPT_LINES", "40")):]), file=sys.stderr)
                e.proc.kill()
            raise
        return result, ply, clocks, think_times, lowest


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--games", type=int, default=1)
    ap.add_argument("--expect-result", action="store_true", help="fail unless the game ends with a result line")
    ap.add_argument("--level", default="level 40 1 0")
    ap.add_argument("--base", type=float, help="clock in seconds (default: from the level line)")
    ap.add_argument("--inc", type=float, help="increment in seconds (default: from the level line)")
    ap.add_argument("--max-moves", type=int, default=300)
    ap.add_argument("--ponder", default="easy", choices=["easy", "hard"])
    ap.add_argument("--margin", type=float, default=3.0)
    ap.add_argument("--report", action="store_true",
                    help="print every move's think time (seconds from the move sent to the reply), then max and mean")
    args = ap.parse_args()
    parts = args.level.split()
    moves_per, minutes = int(parts[1]), int(parts[2].split(":")[0])
    increment = int(parts[3]) if int(parts[1]) == 0 and len(parts) > 3 else 0
    base = minutes * 60.0 if args.base is None else args.base
    if args.inc is not None:
        increment = args.inc
    for g in range(args.games):
        result, ply, clocks, think_times, lowest = play(os.path.abspath(args.binary), args.level, base, increment,
                                   moves_per, args.max_moves, args.ponder, args.margin)
        if args.expect_result and result is None:
            raise SystemExit(f"game {g + 1} reached {args.max_moves} moves without a result")
        print(f"game {g + 1}: {result or 'stopped'} after {ply} plies; clocks left "
              f"white {clocks['white']:.1f}s black {clocks['black']:.1f}s")
        if args.report:
            for side in ("white", "black"):
                times = think_times[side]
                print(f"{side} think times (s): " + " ".join(f"{t:.2f}" for t in times))
                if times:
                    print(f"{side}: {len(times)} moves, max {max(times):.2f}s, mean {sum(times) / len(times):.2f}s, "
                          f"total {sum(times):.1f}s, clock left {clocks[side]:.1f}s, least left after a move {lowest[side]:.2f}s")
    print(f"selfplay: {args.games} games completed")


if __name__ == "__main__":
    main()
