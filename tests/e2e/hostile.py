#!/usr/bin/env python3
"""Feeds hostile input to the real binary and checks that it survives it.

Every case is a byte string written to the engine's standard input in one go,
then the input is closed. The engine must end within --timeout seconds with
status 0, write nothing a sanitizer would (the ASan build reports there), and
leave no half-written file; a chess.txt it writes must be well formed, and
every game of a games.pgn (the cases run with --board) read by pgn-extract.

The engine's clock is kept at 0 ("level 40 0 0"), so that it moves at once
and a case with many moves stays short. Opponent moves are sprayed: a list of
ordinary replies, each taken when it is legal at the moment it is read and
ignored otherwise, so the hostile lines land at every stage of a game.

    tests/e2e/hostile.py build/asan/tamsin
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

FAST = b"level 40 0 0\n"
# Replies that are often legal for Black early on, in a useful order.
SPRAY = [b"e7e5", b"b8c6", b"g8f6", b"d7d6", b"f8e7", b"e8g8", b"a7a6", b"h7h6", b"c8d7", b"d8e8",
         b"b7b6", b"g7g6", b"a8b8", b"f8e8", b"c6b4", b"f6h5", b"c7c5", b"h6h5", b"e7f6"]
SPRAY_WHITE = [b"e2e4", b"g1f3", b"b1c3", b"d2d3", b"f1e2", b"e1g1", b"a2a3", b"h2h3", b"c1d2", b"d1e1",
               b"b2b3", b"g2g3", b"a1b1", b"f1e1", b"c3b5", b"f3h4", b"c2c4", b"h3h4", b"e2f3"]
HOSTILE_WORDS = [
    b"level", b"level ", b"level -1 -1 -1", b"level 0", b"level 0 -5 -5", b"level 40 -3 0",
    b"level 99999999999999999999 99999999999999999999 99999999999999999999", b"level -2147483648 0 0",
    b"level 40 0:99999 0", b"level x y z", b"time", b"time ", b"time -100", b"time -99999999999999999999",
    b"time 0", b"time 99999999999999999999", b"time 1e9", b"otim", b"otim -5", b"otim 99999999999999999999",
    b"undo", b"remove", b"UNDO", b"REMOVE", b"undo", b"help", b"easy", b"hard", b"white", b"black", b"go",
    b"O-O", b"O-O-O", b"o-o", b"ooo", b"e1g1", b"e8c8", b"e7e8n", b"a1", b"", b" ", b"\t", b"\r", b"-",
    b"e2e4" * 50, b"z9z9z", b"\xff\xfe\xfd\xfc", b"e2\x00e4", b"\x00",
]
# The --board console's own words, with the forms of moves it reads.
BOARD_WORDS = [
    b"depth", b"depth 0", b"depth -3", b"depth 50", b"depth 99999999999999999999", b"depth 1", b"depth off",
    b"depth 3 4", b"level 40 5 0", b"level 0 0 0", b"level -1 -1 -1", b"time 5", b"time -5", b"hint", b"hint me",
    b"draw", b"resign", b"flip", b"help", b"board", b"e4e5e", b"qxf3", b"E4", b"bxc3", b"e2-e4x", b"E2-E4", b"o-o",
    b"Nf3" * 30, b"\x1b[A", b"undo", b"new", b"white", b"black",
]
RECORD_LINE = re.compile(r"^(\d+)\. ((?:[a-h][1-8][a-h][1-8])?) ((?:[a-h][1-8][a-h][1-8])?)$")
# The protocol session's record (after "force" hands the game over): set-up
# tags for a game from a pass, then "N. white black", "N. white" or "N. ... black".
SESSION_SETUP = re.compile(r'^\[(SetUp "1"|FEN "[^"]+")\]$')
SESSION_LINE = re.compile(r"^(\d+)\. (?:\.\.\. )?[a-h][1-8][a-h][1-8][qrbn]?(?: [a-h][1-8][a-h][1-8][qrbn]?)?$")
TAGS_WHITE = ['[Event ""]', '[Site  ""]', '[Date ""]', '[White "Tamsin vK.L.W 0.14"]', '[Black ""]', '[Result ""]']
TAGS_BLACK = ['[Event ""]', '[Site  ""]', '[Date ""]', '[White ""]', '[Black "Tamsin vK.L.W 0.14"]', '[Result ""]']
SANITIZER = re.compile(r"(AddressSanitizer|UndefinedBehaviorSanitizer|runtime error:|LeakSanitizer)")


def lines(*parts):
    return b"".join(p + b"\n" for p in parts)


def interleave(spray, hostile, every):
    out = []
    for i, m in enumerate(spray):
        out.append(m)
        if i % every == every - 1:
            out.extend(hostile)
    return out


def cases(seed):
    rnd = random.Random(seed)
    c = {}
    for n in (1, 100, 4096, 4097, 65536, 300000):
        c[f"random-{n}"] = bytes(rnd.randrange(256) for _ in range(n))
        c[f"random-printable-{n}"] = bytes(rnd.choice(b" \nabcdefgh12345678-oOqrbnxyz") for _ in range(n))
    c["nul-and-high-bytes"] = FAST + b"\x00" * 5000 + b"\n" + bytes(range(256)) * 40 + b"\ngo\n"
    c["long-line-100000"] = FAST + b"a" * 100000 + b"\ngo\n" + b"e" * 100000 + b"\n" + lines(*SPRAY)
    c["long-level-number"] = b"level " + b"9" * 100000 + b" 0 0\n" + FAST + b"go\n" + lines(*SPRAY[:4])
    c["long-time-number"] = FAST + b"go\n" + b"time " + b"9" * 100000 + b"\ntime 0\n" + lines(*SPRAY[:4])
    c["long-move-tail"] = FAST + b"go\ne7e5" + b"x" * 100000 + b"\n" + lines(*SPRAY[1:5])
    c["largest-level-then-go"] = b"level 99999999999 0 99999999999\ngo\n" + lines(*SPRAY[:6])
    # (A largest increment is not a case: it is honoured, and the engine adds
    # it to its clock while it thinks, so it thinks to its depth cap.)
    c["no-newline-level"] = b"level 40 0 0"
    c["no-newline-go"] = FAST + b"go"
    c["no-newline-move"] = FAST + b"go\ne7e5"
    c["no-newline-after-game"] = FAST + b"go\n" + lines(*SPRAY[:6]) + b"d7d5"
    c["no-newline-exit"] = FAST + b"go\ne7e5\nexit"
    c["crlf"] = FAST.replace(b"\n", b"\r\n") + b"go\r\ne7e5\r\nb8c6\r\nexit\r\n"
    for i, w in enumerate(HOSTILE_WORDS):
        c[f"word-{i}-handshake"] = w + b"\n" + FAST + b"go\n" + lines(*SPRAY[:3])
        # "time 0" after the word: a clock of millions of seconds is honoured
        # (the engine reads no input while it thinks on its own time).
        c[f"word-{i}-in-game"] = FAST + b"go\n" + lines(*interleave(SPRAY, [w, b"time 0"], 3))
    c["words-everywhere-white"] = FAST + b"go\n" + lines(*interleave(SPRAY, HOSTILE_WORDS, 2))
    c["words-everywhere-black"] = FAST + lines(*interleave(SPRAY_WHITE, HOSTILE_WORDS + [b"time 0"], 2))
    c["undo-at-every-stage"] = FAST + b"undo\ngo\nundo\nundo\n" + lines(*interleave(SPRAY, [b"undo"], 1)) + \
        lines(*[b"undo"] * 40) + lines(*SPRAY)
    c["remove-while-black"] = FAST + lines(*interleave(SPRAY_WHITE, [b"remove", b"remove"], 2))
    for k in range(0, len(SPRAY), 3):
        for word in (b"new", b"exit", b"quit"):
            c[f"{word.decode()}-after-{k}"] = FAST + b"go\n" + lines(*SPRAY[:k]) + word + b"\n" + \
                FAST + b"go\n" + lines(*SPRAY[:3])
    # "force" hands the game to the protocol session: the same words there.
    for k in range(0, len(SPRAY), 6):
        c[f"force-after-{k}"] = FAST + b"go\n" + lines(*SPRAY[:k]) + b"force\n" + \
            lines(*interleave(SPRAY, HOSTILE_WORDS + [b"go", b"time 0"], 2))
    c["force-in-handshake"] = b"force\n" + FAST + lines(*interleave(SPRAY_WHITE, HOSTILE_WORDS, 3))
    c["new-many-times"] = lines(*([b"new", FAST, b"go", b"e7e5"] * 200))
    c["exit-in-handshake"] = b"exit\n"
    c["exit-after-new"] = FAST + b"go\ne7e5\nnew\nexit\n"
    c["thousands-of-lines"] = FAST + b"go\n" + lines(*([b"time 0", b"garbage", b"otim 5"] * 3000)) + \
        lines(*SPRAY) + b"exit\n"
    c["thousands-of-moves"] = FAST + b"go\n" + lines(*(SPRAY * 300))
    c["game-to-the-end"] = FAST + b"go\n" + lines(*(SPRAY * 50)) + b"exit\n"
    # Cases named "board-" run with --board.
    for i, w in enumerate(BOARD_WORDS):
        c[f"board-word-{i}"] = w + b"\n" + FAST + b"go\n" + lines(*interleave(SPRAY[:9], [w, b"time 0"], 3))
    c["board-words-everywhere-black"] = FAST + lines(*interleave(SPRAY_WHITE, BOARD_WORDS + [b"time 0"], 2))
    c["board-resign-then-everything"] = FAST + b"go\ne7e5\nresign\n" + lines(*BOARD_WORDS, *SPRAY) + b"undo\n" + \
        lines(*SPRAY)
    c["board-new-many-times"] = lines(*([FAST, b"go", b"e7e5", b"resign", b"new"] * 50))
    return c


def check_record(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("latin-1")
    if not text.endswith("\n"):
        return "chess.txt does not end with a newline"
    rows = text[:-1].split("\n")
    if rows[:6] not in (TAGS_WHITE, TAGS_BLACK):
        return f"chess.txt tags {rows[:6]}"
    moves = rows[6:]
    if all(RECORD_LINE.match(row) and int(RECORD_LINE.match(row).group(1)) == n for n, row in enumerate(moves, 1)):
        return None
    while moves and SESSION_SETUP.match(moves[0]):
        moves = moves[1:]
    numbers = [int(SESSION_LINE.match(row).group(1)) if SESSION_LINE.match(row) else None for row in moves]
    if None in numbers or numbers != list(range(numbers[0], numbers[0] + len(numbers)) if numbers else []):
        return f"chess.txt moves {rows[6:][:4]}"
    return None


def check_archive(path):
    """Every game of games.pgn read by pgn-extract without an error."""
    pgn_extract = shutil.which("pgn-extract") or shutil.which("/usr/games/pgn-extract")
    with open(path, "rb") as f:
        games = f.read().count(b"[Event ")
    if pgn_extract is None or games == 0:
        return None
    p = subprocess.run([pgn_extract, "-r", path], capture_output=True, text=True, errors="replace")
    report = p.stdout + p.stderr
    if f"{games} game{'s' if games != 1 else ''} matched out of {games}." not in report:
        return f"games.pgn: pgn-extract reports {report[-500:]!r}"
    return None


def run_case(binary, name, data, timeout):
    with tempfile.TemporaryDirectory(prefix="tamsin-hostile-") as d:
        args = [binary, "--board"] if name.startswith("board-") else [binary]
        try:
            p = subprocess.run(args, input=data, cwd=d, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return f"{name}: did not end within {timeout}s of the end of its input"
        problems = []
        if p.returncode != 0:
            problems.append(f"exit status {p.returncode}")
        err = p.stderr.decode("latin-1")
        if SANITIZER.search(err):
            problems.append("sanitizer report:\n" + err[-3000:])
        left = [f for f in os.listdir(d) if ".tmp" in f]
        if left:
            problems.append(f"half-written files {left}")
        if os.path.exists(os.path.join(d, "chess.txt")):
            bad = check_record(os.path.join(d, "chess.txt"))
            if bad:
                problems.append(bad)
        if os.path.exists(os.path.join(d, "games.pgn")):
            bad = check_archive(os.path.join(d, "games.pgn"))
            if bad:
                problems.append(bad)
        return f"{name}: " + "; ".join(problems) if problems else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--seed", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    all_cases = cases(args.seed)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda kv: run_case(binary, kv[0], kv[1], args.timeout), all_cases.items()))
    failures = [r for r in results if r]
    for f in failures:
        print("FAIL " + f)
    print(f"hostile input: {len(all_cases)} cases, {len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
