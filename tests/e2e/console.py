#!/usr/bin/env python3
"""The console for a person through the real binary.

1. At a terminal (a pseudo-terminal here) with a UTF-8 locale the word
   "board" shows chess symbols; with the C locale, or through a pipe, letters.
2. --board with searched moves (an empty own book), the engine playing either
   colour: each engine move comes with its score and a diagram, and no
   thinking line or other chatter reaches the person.
3. Ctrl+C at the --board console's terminal ends the program as "exit" does:
   status 0, the game in chess.txt and, unfinished, in games.pgn.

usage: console.py BINARY
"""
import os
import pty
import re
import subprocess
import sys
import tempfile
import time

THINKING = re.compile(r"^-?\d+ -?\d+ \d+ \d+ ")
CHATTER = ("g is ", "no of legal moves", "CASTLE is ", "Static eval is ", "Assumed ", "Please enter", "You're playing")
WHITE_KING, BLACK_KING = "\u2654", "\u265a"


def read_terminal(fd, seconds, watch=None):
    """Reads a pseudo-terminal until it closes or `seconds` pass; `watch`, when
    given, sees the output after every chunk and returns a new number of
    seconds to wait from then on (or None to keep the deadline)."""
    out = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        out += chunk
        more = watch(out) if watch else None
        if more is not None:
            deadline = time.monotonic() + more
    return out


def at_terminal(binary, locale, lines):
    """Runs the binary on a pseudo-terminal; returns everything it printed."""
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, LC_ALL=locale, LANG=locale)
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(d)
            os.execve(binary, [binary], env)
        os.write(fd, "".join(l + "\n" for l in lines).encode())
        out = read_terminal(fd, 60)
        os.waitpid(pid, 0)
        os.close(fd)
        return out.decode("utf-8", "replace")


def check_symbols(binary):
    shown = at_terminal(binary, "C.UTF-8", ["board", "exit"])
    assert WHITE_KING in shown and BLACK_KING in shown, f"no chess symbols at a UTF-8 terminal:\n{shown}"
    assert "1 | \u2656 \u2658 \u2657 \u2655 \u2654 \u2657 \u2658 \u2656 |" in shown, shown
    letters = at_terminal(binary, "C", ["board", "exit"])
    assert "1 | R N B Q K B N R |" in letters and WHITE_KING not in letters, letters
    with tempfile.TemporaryDirectory() as d:
        piped = subprocess.run([binary], cwd=d, input="board\nexit\n", capture_output=True, text=True, timeout=60,
                               env=dict(os.environ, LC_ALL="C.UTF-8")).stdout
    assert "8 | r n b q k b n r |" in piped and BLACK_KING not in piped, piped
    print("board: symbols at a UTF-8 terminal, letters otherwise")


def check_board_mode(binary, engine_white):
    with tempfile.TemporaryDirectory() as d:
        for name in ("tamsbook.w", "tamsbook.b"):
            open(os.path.join(d, name), "w").close()
        moves = ["e5", "Nc6", "Nf6"] if engine_white else ["e4", "Nf3", "Bc4"]
        lines = ["level 0 0:02 0", "time 100", "hard"] + (["go"] if engine_white else [])
        p = subprocess.Popen([binary, "--board"], cwd=d, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, bufsize=1)
        out = []
        for line in lines:
            p.stdin.write(line + "\n")
        p.stdin.flush()
        played = 0
        for move in [None] + moves if engine_white else moves:
            if move is not None:
                p.stdin.write(move + "\n")
                p.stdin.flush()
            while True:  # up to the diagram after the engine's move
                text = p.stdout.readline()
                assert text, f"output ended: {out[-20:]}"
                out.append(text.rstrip("\n"))
                if text.startswith("Tamsin plays "):
                    played += 1
                if played and text.startswith("FEN: ") and out[-13].startswith("  +--") and \
                        any(l.startswith("Tamsin plays ") for l in out[-16:]):
                    break
            if played == len(moves) + (1 if engine_white else 0):
                break
        rest, _ = p.communicate("exit\n", timeout=60)
        out += rest.splitlines()
    assert p.returncode == 0
    for line in out:
        assert not THINKING.match(line) and not line.startswith(CHATTER), f"chatter in --board mode: {line!r}"
    plays = [l for l in out if l.startswith("Tamsin plays ")]
    assert len(plays) >= len(moves), plays
    for l in plays:
        assert re.fullmatch(r"Tamsin plays \d+\.(\.\.)? \S+, (score [+-]\d+\.\d\d for Tamsin|"
                            r"score: Tamsin (mates|is mated) soon|no score|checkmate)", l), l
    side = "white" if engine_white else "black"
    print(f"--board, engine {side}: {plays[0]} ... {plays[-1]}")


def check_interrupt(binary):
    with tempfile.TemporaryDirectory() as d:
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(d)
            os.execve(binary, [binary, "--board"], dict(os.environ, LC_ALL="C"))
        os.write(fd, b"e4\n")
        interrupted = []

        def press_ctrl_c(out):
            # Once the board after the engine's reply is shown, the person presses Ctrl+C.
            if interrupted or b"FEN: " not in out.partition(b"Tamsin plays 1... ")[2]:
                return None
            os.write(fd, b"\x03")  # the terminal's interrupt key
            interrupted.append(True)
            return 10

        out = read_terminal(fd, 60, press_ctrl_c)
        ended, status = 0, 0
        for _ in range(100):  # the terminal closes as the program ends
            ended, status = os.waitpid(pid, os.WNOHANG)
            if ended:
                break
            time.sleep(0.05)
        if ended == 0:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        os.close(fd)
        text = out.decode("utf-8", "replace")
        assert interrupted, f"no engine move to interrupt after:\n{text}"
        assert ended != 0, f"still running 10 s after Ctrl+C:\n{text}"
        assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0, f"status {status}:\n{text}"
        assert "Interrupted" in text, text
        record = open(os.path.join(d, "chess.txt")).read()
        assert "\n1. e2e4 " in record, record
        archive = open(os.path.join(d, "games.pgn")).read()
        assert re.search(r"\n1\. e4 \S+ \{Game left unfinished\} \*\n", archive), archive
    print("--board: Ctrl+C ends as exit does, the game written to chess.txt and games.pgn")


def check_threads_option(binary):
    # (arguments, exit status, what the output holds): a bad count ends the
    # program with status 2 and a message on stderr; a good one, before or
    # after --board and beside --strength, plays
    bad = "--threads needs a number from 1 to 256"
    cases = [(["--threads"], 2, bad), (["--threads", "0"], 2, bad), (["--threads", "257"], 2, bad),
             (["--threads", "x"], 2, bad), (["--threads", "-2"], 2, bad), (["--board", "--threads", ""], 2, bad),
             (["--threads", "3"], 0, "8 | r n b q k b n r |"),
             (["--threads", "2", "--board"], 0, "8 | r n b q k b n r |"),
             (["--board", "--threads", "256"], 0, "8 | r n b q k b n r |"),
             (["--strength", "1500", "--threads", "2", "--board"], 0, "8 | r n b q k b n r |")]
    for args, status, text in cases:
        with tempfile.TemporaryDirectory() as d:
            run = subprocess.run([binary] + args, cwd=d, input="board\nexit\n", capture_output=True, text=True,
                                 timeout=60)
        said = run.stderr if status else run.stdout
        assert run.returncode == status and text in said, f"{args}: status {run.returncode}\n{run.stdout}{run.stderr}"
    print("--threads: counts from 1 to 256, anything else refused")


def main():
    binary = os.path.abspath(sys.argv[1])
    check_threads_option(binary)
    check_symbols(binary)
    check_interrupt(binary)
    check_board_mode(binary, engine_white=False)
    check_board_mode(binary, engine_white=True)
    print("console: all checks passed")


if __name__ == "__main__":
    main()
