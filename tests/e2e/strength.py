#!/usr/bin/env python3
"""The strength setting through the real binary, in every front end.

- UCI: UCI_LimitStrength and UCI_Elo are listed with the scale's range and
  the current setting as default; a limited search searches a fraction of
  what full strength searches in the same position; bad values are refused
  with an info string.
- Protocol 2: the "Strength" spin is offered (0 = full, the current setting
  as its value); "option Strength=N" limits the next search; a value that is
  not a number is refused.
- The console: "strength N" / "strength full" are confirmed in words (in
  --board mode too), a bad value is refused in words, and the search after
  "strength 1000" stays small.
- The command line: --strength N (before or after --board) sets the level;
  a missing or bad value ends the program with status 2 and a message.

usage: strength.py BINARY
"""
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time

MIDDLE = "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11"  # out of the book
UCI_NODES = re.compile(r"^info depth \d+ .*\bnodes (\d+)")
THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+)((?: \S+)*)$")
CONSOLE_THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+) ")
MIN_ELO, MAX_ELO = 1000, 2000


class Engine:
    """The binary on pipes, in its own scratch folder, with a line reader."""

    def __init__(self, binary, args=()):
        self.dir = tempfile.mkdtemp(prefix="tamsin-strength-")
        self.proc = subprocess.Popen([binary, *args], cwd=self.dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def until(self, pred, timeout=30):
        """Lines up to and including the first that satisfies pred."""
        got = []
        end = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"no matching line within {timeout}s; last lines {got[-5:]}")
            if line is None:
                raise AssertionError(f"output ended; last lines {got[-5:]}")
            got.append(line)
            if pred(line):
                return got

    def finish(self, word="quit"):
        try:
            self.send(word)
        except BrokenPipeError:
            pass
        self.proc.wait(timeout=30)
        return self.proc.returncode


def uci_nodes(e, options):
    """Nodes of a search of MIDDLE to depth 6 after the options (a depth, not a
    clock, so that a slow build searches the same tree)."""
    for name, value in options:
        e.send(f"setoption name {name} value {value}")
    e.send("ucinewgame")
    e.send(f"position fen {MIDDLE}")
    e.send("go depth 6")
    got = e.until(lambda l: l.startswith("bestmove"))
    nodes = [int(m.group(1)) for m in map(UCI_NODES.match, got) if m]
    assert nodes, got
    return nodes[-1]


def case_uci(binary):
    e = Engine(binary)
    e.send("uci")
    h = e.until(lambda l: l == "uciok")
    assert "option name UCI_LimitStrength type check default false" in h, h
    assert f"option name UCI_Elo type spin default 1500 min {MIN_ELO} max {MAX_ELO}" in h, h
    for name, value in (("OwnBook", "false"), ("Learning File", "false"), ("Game Record", "false")):
        e.send(f"setoption name {name} value {value}")
    full = uci_nodes(e, [])
    # A weak search overlooks root moves drawn from a generator seeded by
    # the clock, and now and then the moves left end it early: the largest of
    # three searches stands for a level.
    weak = max(uci_nodes(e, [("UCI_Elo", "1000"), ("UCI_LimitStrength", "true")]) for _ in range(3))
    assert weak * 20 < full, f"limited to 1000: {weak} nodes, full strength {full}"
    again = uci_nodes(e, [("UCI_LimitStrength", "false")])
    assert again > weak * 20, f"back to full strength: {again} nodes, limited {weak}"
    # The Elo set while limited takes effect at once; the handshake then shows it.
    middle = max(uci_nodes(e, [("UCI_LimitStrength", "true"), ("UCI_Elo", "1500")]) for _ in range(3))
    assert weak < middle < full, (weak, middle, full)
    for text, answer in (("setoption name UCI_Elo value strong", "info string UCI_Elo needs a number"),
                         ("setoption name UCI_LimitStrength value 1", "info string UCI_LimitStrength needs")):
        e.send(text)
        e.send("isready")
        got = e.until(lambda l: l == "readyok")
        assert any(l.startswith(answer) for l in got), (text, got)
    e.send("uci")
    h = e.until(lambda l: l == "uciok")
    assert "option name UCI_LimitStrength type check default true" in h, h
    assert f"option name UCI_Elo type spin default 1500 min {MIN_ELO} max {MAX_ELO}" in h, h
    assert e.finish() == 0
    # From the command line: the level is the handshake's default.
    e = Engine(binary, ["--strength", "1250"])
    e.send("uci")
    h = e.until(lambda l: l == "uciok")
    assert "option name UCI_LimitStrength type check default true" in h, h
    assert f"option name UCI_Elo type spin default 1250 min {MIN_ELO} max {MAX_ELO}" in h, h
    assert e.finish() == 0
    print("uci: options listed, limited searches small, bad values refused, --strength the default")


def xboard_nodes(e):
    """Nodes of the last thinking line of a search of MIDDLE to depth 6."""
    e.send("new")
    e.send("force")
    e.send(f"setboard {MIDDLE}")
    # An hour on the clock, so that depth 6, not the clock, ends the search
    # and a slow build searches the same tree.
    e.send("level 40 60 0")
    e.send("sd 6")
    e.send("time 360000")
    e.send("otim 360000")
    e.send("go")
    got = e.until(lambda l: l.startswith("move "))
    nodes = [int(m.group(4)) for m in map(THINKING.match, got) if m]
    assert nodes, got
    return nodes[-1]


def start_protocol2(binary, args=()):
    e = Engine(binary, args)
    e.until(lambda l: l.startswith("Welcome"))
    e.send("xboard")
    e.send("protover 2")
    features = e.until(lambda l: l == "feature done=1")
    for option in ("Own book=0", "Learning file=0", "Game record=0"):
        e.send(f"option {option}")
    e.send("post")
    e.send("easy")
    return e, features


def case_protocol2(binary):
    e, features = start_protocol2(binary)
    assert f'feature option="Strength -spin 0 0 {MAX_ELO}"' in features, features
    full = xboard_nodes(e)
    e.send("option Strength=1000")
    weak = xboard_nodes(e)
    assert weak * 20 < full, f"Strength 1000: {weak} nodes, full strength {full}"
    e.send("option Strength=0")
    again = xboard_nodes(e)
    assert again > weak * 20, f"Strength 0: {again} nodes, at 1000 {weak}"
    for bad in ("option Strength=strong", "option Strength=-5", "option Strength"):
        e.send(bad)
        e.send("ping 7")
        got = e.until(lambda l: l == "pong 7")
        assert any(l.startswith("Error (bad arguments): option Strength") for l in got), (bad, got)
    assert e.finish() == 0
    e, features = start_protocol2(binary, ["--strength", "1300"])
    assert f'feature option="Strength -spin 1300 0 {MAX_ELO}"' in features, features
    assert e.finish() == 0
    print("protocol 2: Strength spin offered, 0 is full, bad values refused, --strength its value")


def case_console(binary):
    for args in ([], ["--board"]):
        e = Engine(binary, args)
        for name in ("tamsbook.w", "tamsbook.b"):
            open(os.path.join(e.dir, name), "w").close()
        e.send("strength 1400")
        e.until(lambda l: l == f"Strength set to 1400, on a scale from {MIN_ELO} to {MAX_ELO} below full")
        e.send("strength strong")
        e.until(lambda l: l == f"Strength needs a number from {MIN_ELO} to {MAX_ELO}, or full; it stays 1400")
        e.send("strength full")
        e.until(lambda l: l == "Strength set to full")
        e.send("strength 0")
        e.until(lambda l: l == "Strength set to full")
        e.send("strength 300")
        e.until(lambda l: l == f"Strength set to {MIN_ELO}, on a scale from {MIN_ELO} to {MAX_ELO} below full")
        if not args:
            # At the lowest level the thinking lines stay small.
            e.send("level 0 5 0")
            e.send("easy")
            e.send("go")
            got = e.until(lambda l: l.startswith("move "))
            nodes = [int(m.group(4)) for m in map(CONSOLE_THINKING.match, got) if m]
            assert nodes and max(nodes) < 50000, got
        assert e.finish("quit") == 0
    print("console: strength words confirmed and refused in words, --board too; the weak search stays small")


def case_command_line(binary):
    for args, status, message in ((["--strength"], 2, "--strength needs a number"),
                                  (["--strength", "strong"], 2, "--strength needs a number"),
                                  (["--board", "--strength", "-3"], 2, "--strength needs a number")):
        with tempfile.TemporaryDirectory() as d:
            p = subprocess.run([binary, *args], cwd=d, input="quit\n", capture_output=True, text=True, timeout=30)
        assert p.returncode == status and message in p.stderr, (args, p.returncode, p.stderr)
    for args in (["--strength", "1500", "--board"], ["--board", "--strength", "full"]):
        with tempfile.TemporaryDirectory() as d:
            p = subprocess.run([binary, *args], cwd=d, input="quit\n", capture_output=True, text=True, timeout=30)
        assert p.returncode == 0 and "Welcome" in p.stdout, (args, p.returncode, p.stdout, p.stderr)
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.run([binary, "--help"], cwd=d, capture_output=True, text=True, timeout=30)
    assert f"--strength N   play at level N of an Elo-like scale from {MIN_ELO} to {MAX_ELO}" in p.stdout, p.stdout
    print("command line: --strength with --board in either order; missing or bad values end with status 2")


def main():
    binary = os.path.abspath(sys.argv[1])
    for case in (case_uci, case_protocol2, case_console, case_command_line):
        case(binary)
    print("strength: all checks passed")


if __name__ == "__main__":
    main()
