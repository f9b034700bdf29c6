#!/usr/bin/env python3
"""The old protocol as GUIs that never send "protover 2" speak it.

Each case replays, line for line, what a real GUI sent to the engine (read
from the GUI's engine log), with the engine's own moves filled in where the
GUI relayed them, and checks every engine move with chess.js in the position
the GUI's board holds. At the first "force" the old subset hands the game to
the protocol session: force mode, one-ply "undo", "go", "white" / "black".

    xboard1.py BINARY
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selfplay import Engine  # noqa: E402
from xboard2 import START, rules  # noqa: E402

MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8][qrbn]?)$")


def engine_move(e, board):
    """The engine's next move, which must be legal after `board` (the GUI's moves)."""
    m = e.wait_for(MOVE, 15).group(1)
    r = rules(START, board)
    assert "illegal" not in r, f"the test's own moves: {r}"
    assert m in r["legal"], f"engine move {m} is illegal after {board}"
    board.append(m)
    return m


def record(d):
    return open(os.path.join(d, "chess.txt")).read()


def case_gnome_chess_undo():
    """gnome-chess, the person White: each move comes as force, move, go; Undo
    sends force, undo twice; the reply after it must fit the GUI's board."""
    d = tempfile.mkdtemp(prefix="tamsin-xb1-")
    e = Engine(BINARY, d, "engine")
    board = []
    for line in ["xboard", "random", "easy", "sd 1"]:
        e.send(line)
    for mine in ["e2e4", "g1f3"]:
        for line in ["force", mine, "go"]:
            e.send(line)
        board.append(mine)
        engine_move(e, board)
    for line in ["force", "undo", "force", "undo"]:
        e.send(line)
    del board[-2:]
    for line in ["force", "d2d4", "go"]:
        e.send(line)
    board.append("d2d4")
    engine_move(e, board)
    assert e.finish() == 0  # gnome-chess closes the pipe without "quit"
    text = record(d)
    assert text.endswith(f"1. e2e4 {board[1]}\n2. d2d4 {board[3]}\n"), text


def case_xboard_edit_game_back_machine_black():
    """xboard in protocol-1 mode: a game entered in Edit Game, back one ply,
    Machine Black; then the GUI's exit."""
    d = tempfile.mkdtemp(prefix="tamsin-xb1-")
    e = Engine(BINARY, d, "engine")
    start = ["xboard", "new", "random", "level 40 5 0", "post", "hard", "easy"]
    for line in start + start[1:] + ["force", "e2e4", "c7c5", "g1f3", "d7d6", "undo", "white", "time 30000",
                                     "otim 30000", "black", "go"]:
        e.send(line)
    board = ["e2e4", "c7c5", "g1f3"]
    reply = engine_move(e, board)
    for line in ["result * {xboard exit}", "force", "quit"]:
        e.send(line)
    assert e.finish() == 0
    text = record(d)
    assert text.endswith(f"1. e2e4 c7c5\n2. g1f3 {reply}\n"), text


def case_force_mid_game_keeps_the_game():
    """A "force" after moves of the old subset (the engine's clock and side
    known to it) keeps every move; "exit" still ends the program there."""
    d = tempfile.mkdtemp(prefix="tamsin-xb1-")
    e = Engine(BINARY, d, "engine")
    board = []
    for line in ["level 40 0:10 0", "e2e4"]:
        e.send(line)
    board.append("e2e4")
    engine_move(e, board)
    for line in ["force", "undo", "d7d5", "go"]:
        e.send(line)
    board[-1:] = ["d7d5"]
    reply = engine_move(e, board)
    e.send("exit")
    assert e.proc.wait(timeout=10) == 0
    text = record(d)
    assert text.endswith(f"1. e2e4 d7d5\n2. {reply}\n"), text


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    global BINARY
    BINARY = os.path.abspath(sys.argv[1])
    failed = []
    for name, case in CASES.items():
        try:
            case()
            print(f"ok   {name}")
        except Exception as exc:  # noqa: BLE001 - report every case
            failed.append(name)
            print(f"FAIL {name}: {type(exc).__name__}: {exc}")
    if failed:
        print("failed: " + " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
