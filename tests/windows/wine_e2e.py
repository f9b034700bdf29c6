#!/usr/bin/env python3
"""tamsin.exe under wine, on each kind of standard input a Windows engine meets.

  wine_e2e.py prefix                       set up the wine prefix ($WINEPREFIX)
  wine_e2e.py session KIND TAMSIN.EXE [PIPE_HOST.EXE]
  wine_e2e.py uci KIND TAMSIN.EXE [PIPE_HOST.EXE]
  wine_e2e.py xboard KIND TAMSIN.EXE [PIPE_HOST.EXE]

KIND is the engine's standard input:
  pipe     a plain pipe of this script; wine cannot peek it (PeekNamedPipe
           fails), so the engine's reader thread serves it
  host     an anonymous Windows pipe made by pipe_host.exe, the way a Windows
           GUI starts an engine: the engine peeks it
  console  a terminal, which wine turns into a Windows console: the engine
           counts its pending key events

Each session runs twice in one working directory, with the books beside
tamsin.exe (in a folder whose name needs UTF-8) and none in the working
directory. The first: the handshake, a book
move at once (no search), a reply typed while the engine thinks on the
opponent's time (it must see the line inside that search and answer with a
move), then the end of input while it thinks again: it must end with status 0
and write chess.txt with both moves. The second plays one move and ends: the
record and the learning file are replaced by the new ones.

The uci run: the UCI handshake, "go infinite" after 1. e2e4, "isready"
answered while the search runs, "stop" answered with a legal bestmove, and
the end of input ends the engine with status 0.

The xboard run (protocol 2): after 1. e2e4 the engine searches for black with
30 s a move; "?" makes it move at once, a legal move; "ping" is answered while
it thinks on the opponent's time; the end of input ends it with status 0.
"""
import os
import pty
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import termios
import threading
import time

THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+ ")
WELCOME = re.compile(r"^Welcome to the chess playing program Tamsin$")
MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8][qrbn]?|O-O(-O)?)$")
START_SECONDS = 60  # wine's first start in a new prefix is slow
WINE = os.environ.get("TAMSIN_WINE", "wine")
WINESERVER = os.environ.get("TAMSIN_WINESERVER", "wineserver")


class Session:
    """tamsin.exe with its standard input of the given kind and its output on a pipe."""

    def __init__(self, kind, exe, host, workdir):
        self.kind = kind
        self.lines = queue.Queue()
        self.transcript = []
        self.master = None
        command = [WINE, exe]
        if kind == "host":
            command = [WINE, host, exe]
        stdin = subprocess.PIPE
        slave = None
        if kind == "console":
            self.master, slave = pty.openpty()
            stdin = slave
        self.proc = subprocess.Popen(command, cwd=workdir, stdin=stdin, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        if slave is not None:
            self.slave = slave
            threading.Thread(target=self._drain_terminal, daemon=True).start()
        threading.Thread(target=self._read_output, daemon=True).start()

    def _read_output(self):
        for raw in self.proc.stdout:
            line = raw.decode("latin-1").rstrip("\n")
            self.transcript.append("< " + line)
            self.lines.put(line)
        self.lines.put(None)

    def _drain_terminal(self):
        # What the console writes back to the terminal is not the engine's output.
        try:
            while os.read(self.master, 4096):
                pass
        except OSError:
            pass

    def console_ready(self):
        """Waits until wine's console has taken over the terminal (echo off):
        what is typed before it is dropped by the terminal's mode switch."""
        deadline = time.monotonic() + START_SECONDS
        while termios.tcgetattr(self.slave)[3] & termios.ECHO:
            if time.monotonic() > deadline:
                self.fail("the console never took over the terminal")
            time.sleep(0.05)

    def send(self, text):
        self.transcript.append("> " + text)
        if self.kind == "console":
            self.console_ready()
            os.write(self.master, text.encode() + b"\r")  # Enter, as a terminal sends it
        else:
            self.proc.stdin.write(text.encode() + b"\n")
            self.proc.stdin.flush()

    def end_input(self):
        self.transcript.append("> (end of input)")
        if self.kind == "console":
            # Ctrl+Z and Enter, as typed at a Windows console. The terminal
            # would take Ctrl+Z as its suspend key; let it through.
            attrs = termios.tcgetattr(self.slave)
            attrs[3] &= ~termios.ISIG
            termios.tcsetattr(self.slave, termios.TCSANOW, attrs)
            os.write(self.master, b"\x1a\r")
        else:
            self.proc.stdin.close()

    def until(self, pattern, seconds, what):
        """The lines up to and including the first one matching pattern."""
        deadline = time.monotonic() + seconds
        got = []
        while True:
            left = deadline - time.monotonic()
            try:
                line = self.lines.get(timeout=max(left, 0.01))
            except queue.Empty:
                self.fail(f"no {what} within {seconds} s")
            if line is None:
                self.fail(f"output ended before {what}")
            got.append(line)
            if pattern.match(line):
                return got

    def wait(self, seconds):
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.fail(f"still running {seconds} s after the end of input")

    def fail(self, message):
        self.close()
        tail = "\n".join("    " + l for l in self.transcript[-25:])
        raise AssertionError(f"{self.kind}: {message}\n{tail}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.master is not None:
            for fd in (self.master, self.slave):
                try:
                    os.close(fd)
                except OSError:
                    pass
            self.master = None


def engine_move(lines):
    return MOVE.match(lines[-1]).group(1)


def book_move(session):
    """Sends "go" and checks that the move comes from the book: no search line before it."""
    session.send("go")
    lines = session.until(MOVE, 30, "first move")
    searched = [l for l in lines if THINKING.match(l)]
    if searched:
        session.fail(f"searched instead of playing from the book: {searched[:3]}")
    return engine_move(lines)


def start(kind, exe, host, workdir):
    s = Session(kind, exe, host, workdir)
    s.until(WELCOME, START_SECONDS, "welcome line")
    return s


def end(s):
    """Ends the input; the engine must end with status 0."""
    s.end_input()
    status = s.wait(20)
    s.close()
    if status != 0:
        s.fail(f"exit status {status} after the end of input")


def read_record(workdir):
    with open(os.path.join(workdir, "chess.txt"), encoding="latin-1") as f:
        return [l.rstrip() for l in f if re.match(r"^\d+\. ", l)]


def in_scratch(run):
    """run(kind, exe, host, scratch) in a fresh scratch directory; prints what it returns."""
    def in_scratch_run(kind, exe, host):
        scratch = tempfile.mkdtemp(prefix="tamsin-wine-")
        try:
            print(f"{kind}: {run(kind, exe, host, scratch)}")
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    return in_scratch_run


@in_scratch
def session(kind, exe, host, scratch):
    # Not "bin" (that one's books live in ../share/tamsin), and a name
    # beyond any single-byte code page.
    program = os.path.join(scratch, "Tamsin \u00fc\u265e")
    workdir = os.path.join(scratch, "work")
    os.makedirs(program)
    os.makedirs(workdir)
    shutil.copy(exe, program)
    books = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
    for book in ("tamsbook.w", "tamsbook.b"):
        shutil.copy(os.path.join(books, book), program)
    exe = os.path.join(program, os.path.basename(exe))

    s = start(kind, exe, host, workdir)
    first = book_move(s)
    # The reply comes while the engine searches on the opponent's time.
    s.until(THINKING, 30, "search on the opponent's time")
    sent = time.monotonic()
    s.send("g8f6")
    second = engine_move(s.until(MOVE, 60, "answer to g8f6"))
    answered = time.monotonic() - sent
    s.until(THINKING, 30, "search on the opponent's time after the second move")
    end(s)
    record = read_record(workdir)
    want = [f"1. {first} g8f6", f"2. {second}"]
    if record != want:
        s.fail(f"chess.txt holds {record}, not {want}")
    if not os.path.exists(os.path.join(workdir, "learn.w")):
        s.fail("no learn.w written")

    again = start(kind, exe, host, workdir)
    only = book_move(again)
    end(again)
    record = read_record(workdir)
    if record != [f"1. {only}"]:
        again.fail(f"chess.txt not replaced by the second game: {record}")
    leftovers = [n for n in os.listdir(workdir) if ".tmp" in n]
    if leftovers:
        again.fail(f"temporary files left: {leftovers}")
    return (f"book moves {first}, {only}; answer {second} {answered:.2f} s after the reply; "
            f"ended at the end of input; record replaced")


# Black's twenty legal replies to 1. e2e4.
BLACK_FIRST_MOVES = {f"{f}7{f}{r}" for f in "abcdefgh" for r in "65"} | {"b8a6", "b8c6", "g8f6", "g8h6"}
UCI_INFO = re.compile(r"^info .*depth \d+")
READY_SECONDS = 1.0  # "isready" during a search; generous for wine's pipes on a loaded machine


def prompt(s, line, pattern, what):
    """Sends line; the answer must match pattern within READY_SECONDS.
    Returns the lines up to the answer and the seconds it took."""
    sent = time.monotonic()
    s.send(line)
    lines = s.until(pattern, 10, what)
    seconds = time.monotonic() - sent
    if seconds > READY_SECONDS:
        s.fail(f"{what}: {seconds:.2f} s after {line}")
    return lines, seconds


def prompt_reply(s, line, pattern, what):
    """prompt() for a move, which must be a legal reply to 1. e2e4."""
    lines, seconds = prompt(s, line, pattern, what)
    move = lines[-1].split()[1]
    if move not in BLACK_FIRST_MOVES:
        s.fail(f"{what}: {move} is no legal reply to e2e4")
    return move, seconds


@in_scratch
def uci(kind, exe, host, workdir):
    s = start(kind, exe, host, workdir)
    s.send("uci")
    s.until(re.compile("^uciok$"), 10, "uciok")
    s.send("setoption name OwnBook value false")  # a search, not a book move
    s.send("isready")
    s.until(re.compile("^readyok$"), 10, "readyok")
    s.send("position startpos moves e2e4")
    s.send("go infinite")
    s.until(UCI_INFO, 30, "a search line")
    lines, ready = prompt(s, "isready", re.compile("^(readyok|bestmove.*)$"), "readyok during the search")
    if lines[-1] != "readyok":
        s.fail(f"the search ended before readyok: {lines[-1]}")
    best, stopped = prompt_reply(s, "stop", re.compile("^bestmove "), "bestmove after stop")
    end(s)
    return (f"readyok {ready * 1000:.0f} ms after isready during the search, "
            f"bestmove {best} {stopped * 1000:.0f} ms after stop; ended at the end of input")


XBOARD_THINKING = re.compile(r"^\s*\d+ -?\d+ \d+ \d+ ")


@in_scratch
def xboard(kind, exe, host, workdir):
    s = start(kind, exe, host, workdir)
    s.send("xboard")
    s.send("protover 2")
    s.until(re.compile("^feature .*done=1"), 10, "the features")
    for line in ("new", "option Own book=0", "post", "hard", "st 30", "force", "usermove e2e4", "go"):
        s.send(line)
    s.until(XBOARD_THINKING, 30, "a search line")
    best, moved = prompt_reply(s, "?", re.compile("^move "), "a move after ?")
    s.until(XBOARD_THINKING, 30, "a search on the opponent's time")
    _, ponged = prompt(s, "ping 9", re.compile("^pong 9$"), "pong while thinking on the opponent's time")
    end(s)
    return f"move {best} {moved * 1000:.0f} ms after ?, pong {ponged * 1000:.0f} ms after ping; ended at the end of input"


def prefix():
    path = os.environ.get("WINEPREFIX")
    if not path:
        raise SystemExit("WINEPREFIX is not set")
    started = time.monotonic()
    # A wine server kept for a minute past its last program, started here with
    # no pipe of ours: a server (and its services) that a test's wine started
    # would hold that test's output pipes open until it ends.
    subprocess.run([WINESERVER, "-p60"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    subprocess.run([WINE, "wineboot", "--init"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    print(f"wine prefix {path} ready after {time.monotonic() - started:.1f} s")


RUNS = {"session": session, "uci": uci, "xboard": xboard}


def main(argv):
    if len(argv) >= 2 and argv[1] == "prefix":
        prefix()
    elif len(argv) >= 4 and argv[1] in RUNS and argv[2] in ("pipe", "host", "console"):
        RUNS[argv[1]](argv[2], argv[3], argv[4] if len(argv) > 4 else None)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
