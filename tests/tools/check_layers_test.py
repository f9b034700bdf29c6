#!/usr/bin/env python3
"""The layer check on small source trees: each case is one file with one
include, and whether the check must refuse it."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

CASES = [
    # (file under src, include, refused)
    ("core/board.cpp", "search/castle.h", True),
    ("core/geometry.cpp", "movegen/movelist.h", True),
    ("movegen/generate.cpp", "console/poll.h", True),
    ("search/think.cpp", "console/io.h", True),
    ("search/root.cpp", "engine/seam.h", True),
    ("eval/eval.cpp", "search/search.h", True),
    ("book/book.cpp", "movegen/generate.h", True),
    ("io/io.cpp", "core/board.h", True),
    ("uci/uci.cpp", "search/think.h", True),
    ("xboard/xboard.cpp", "core/board.h", True),
    ("engine/seam.cpp", "console/game.h", True),
    ("tablebase/probe.cpp", "core/board.h", True),  # a folder with no row
    ("core/board.cpp", "core/castle.h", False),
    ("movegen/generate.cpp", "core/board.h", False),
    ("search/clock.cpp", "book/book.h", False),
    ("search/think.cpp", "io/io.h", False),
    ("console/game.cpp", "search/think.h", False),
    ("uci/uci.cpp", "engine/seam.h", False),
    ("xboard/xboard.cpp", "rules/chess.h", False),
    ("main.cpp", "console/game.h", False),
]


def run_case(path, include):
    with tempfile.TemporaryDirectory() as src:
        full = os.path.join(src, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(f'#include <cstdio>\n#include "{include}"\n')
        return subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)


def main():
    faults = 0
    for path, include, refused in CASES:
        r = run_case(path, include)
        if (r.returncode != 0) != refused:
            faults += 1
            print(f"{path} including {include}: expected {'refusal' if refused else 'pass'}, got rc {r.returncode}\n{r.stdout}")
        elif refused and path not in r.stdout:
            faults += 1
            print(f"{path} including {include}: refused without naming the file\n{r.stdout}")
    print("ok" if faults == 0 else f"{faults} case(s) wrong")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
