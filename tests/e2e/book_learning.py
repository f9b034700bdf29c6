#!/usr/bin/env python3
"""The opening book and the learning file through the real binary.

1. In an empty directory the engine, playing black, answers 1. e2e4 from its
   installed book: no search runs (no thinking line) and the move comes at once.
2. Playing white in repeated games (a new game each calendar second, since the
   book's generator is seeded from the clock), the engine's opening moves vary.
3. Without a book, the learning file written after the engine's first move is
   read back by the next game in the same directory, and what it learned
   survives into the file that game writes.
4. A .bin book named with --book gives the replies at the console.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+ ")


def run(binary, workdir, lines, timeout=60):
    """Feeds the lines one by one, each after the engine has answered the previous move."""
    p = subprocess.Popen(binary if isinstance(binary, list) else [binary], cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, bufsize=1)
    out = []
    for line in lines:
        p.stdin.write(line + "\n")
        p.stdin.flush()
        if line in ("go",) or re.match(r"^[a-h][1-8][a-h][1-8]$", line):
            start = time.monotonic()
            while True:
                text = p.stdout.readline()
                if not text:
                    raise AssertionError(f"output ended; so far: {out[-20:]}")
                text = text.rstrip("\n")
                out.append(text)
                if text.startswith("move "):
                    out.append(f"#elapsed {time.monotonic() - start:.3f}")
                    break
                if time.monotonic() - start > timeout:
                    raise AssertionError("no move")
    rest, err = p.communicate(timeout=timeout)
    out.extend(rest.splitlines())
    assert p.returncode == 0, f"exit code {p.returncode}"
    return out, err


def engine_moves(out):
    return [l.split()[1] for l in out if l.startswith("move ")]


def book_reply(binary):
    with tempfile.TemporaryDirectory() as d:
        out, _ = run(binary, d, ["e2e4", "exit"])
        i = out.index(next(l for l in out if l.startswith("no of legal moves")))
        j = next(k for k, l in enumerate(out) if l.startswith("move "))
        assert not any(THINKING.match(l) for l in out[i:j]), f"searched instead of a book move: {out[i:j]}"
        elapsed = float(out[j + 1].split()[1])
        print(f"book reply to e2e4: {out[j]} after {elapsed * 1000:.0f} ms")
        assert elapsed < 1.0, "a book move must come at once"


def book_variety(binary, games=10):
    sequences = set()
    with tempfile.TemporaryDirectory() as d:
        for g in range(games):
            # A reply that is book in most lines keeps the engine in its book.
            out, _ = run(binary, d, ["go", "exit"])
            sequences.add(tuple(engine_moves(out)))
            time.sleep(1.05)
    print(f"first moves as white over {games} games: {sorted(sequences)}")
    assert len(sequences) >= 2, "the book played the same opening every time"


def read_table(path):
    with open(path) as f:
        lines = f.read().split("\n")
    assert lines[-1] == "" and len(lines) == 40961, f"{path}: {len(lines) - 1} lines"
    values = [int(v) for v in lines[:-1]]
    return [tuple(values[i:i + 5]) for i in range(0, 40960, 5)]


def learning_round_trip(binary):
    with tempfile.TemporaryDirectory() as d:
        # An empty own book: the engine searches from the first move on.
        for name in ("tamsbook.w", "tamsbook.b"):
            open(os.path.join(d, name), "w").close()
        out, err = run(binary, d, ["level 0 0:02 0", "time 200", "e2e4", "exit"])
        assert err.count("Couldn't read learn file") == 2, err
        first = read_table(os.path.join(d, "learn.b"))
        learned = [(i, e) for i, e in enumerate(first) if e != (0, 0, 0, 0, 0)]
        assert learned, "the first game stored nothing"
        out, err = run(binary, d, ["level 0 0:02 0", "time 200", "e2e4", "exit"])
        # learn.w (program start, colour still white) is missing; learn.b is read.
        assert err.count("Couldn't read learn file") == 1, err
        second = read_table(os.path.join(d, "learn.b"))
        for i, entry in learned:
            assert second[i] == entry or second[i][0] == entry[0], f"entry {i} lost: {entry} -> {second[i]}"
        print(f"learning file: {len(learned)} entries kept across games")


BIN_BOOK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "polyglot", "games.bin")


def bin_book_at_the_console(binary):
    """4. A .bin book named with --book gives the console's replies, queen-side castling included;
    a refused one is named on standard error and the engine plays on."""
    whites = ["easy", "d2d4", "b1c3", "c1f4", "d1d2", "e1c1", "exit"]
    with tempfile.TemporaryDirectory() as d:
        out, _ = run([binary, "--book", BIN_BOOK], d, whites)
        moves = engine_moves(out)
        assert moves == ["d7d5", "b8c6", "c8f5", "d8d7", "e8c8"], f"replies from the .bin book: {moves}"
        broken = os.path.join(d, "broken.bin")
        with open(BIN_BOOK, "rb") as src, open(broken, "wb") as dst:
            dst.write(src.read()[:100])
        out, err = run([binary, "--book", broken], d, ["e2e4", "exit"])
        assert "refused: the file is truncated" in err, err
        assert len(engine_moves(out)) == 1, out[-5:]
    print("--book: the .bin book's replies, castling included")


def main():
    binary = os.path.abspath(sys.argv[1])
    book_reply(binary)
    book_variety(binary)
    learning_round_trip(binary)
    bin_book_at_the_console(binary)
    print("book and learning: all checks passed")


if __name__ == "__main__":
    main()
