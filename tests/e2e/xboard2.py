#!/usr/bin/env python3
"""End-to-end tests of xboard protocol 2 through the real binary over pipes.

Each case starts a fresh engine in its own directory with "xboard" and
"protover 2" and drives it as a GUI would. Every engine move is checked with
chess.js (tests/referee/node_modules, installed by scripts/setup-deps.sh) in
the position the test believes in.

    xboard2.py BINARY [CASE ...]
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selfplay import Engine  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
CHESS_JS = os.path.join(HERE, "..", "referee", "node_modules", "chess.js")
START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
MIDDLE = "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P1B2/2PBPN2/PP1N1PPP/R2QK2R w KQ - 3 9"  # out of the book
MOVE = re.compile(r"^move (\S+)$")
THINKING = re.compile(r"^(\d+) (-?\d+) (\d+) (\d+)((?: \S+)*)$")
ANY = re.compile(r".*")
FEATURES = ["ping=1", "setboard=1", "usermove=1", "playother=1", "time=1", "draw=0", "sigint=0", "sigterm=0",
            "reuse=1", "analyze=1", "colors=0", "name=1", "memory=1", "smp=1", "debug=1", 'myname="Tamsin K.L.W 0.14"',
            'variants="normal"', 'option="Learning file -check 1"', 'option="Game record -check 1"']
# A line the GUI may see in this mode: protocol lines, thinking lines, comments.
PROTOCOL_LINE = re.compile(r"^(feature .*|pong \d+|move \S+|Illegal move: .*|Error \(.*\): .*|tellusererror .*|"
                           r"(1-0|0-1|1/2-1/2) \{.*\}|resign|Hint: \S+|stat01: .*|#.*| .*|"
                           r"\d+ -?\d+ \d+ \d+( \S+)*|)$")
WELCOME = "Welcome to the chess playing program Tamsin"


def rules(fen, moves):
    """chess.js's view after `moves` from `fen`: legal moves, fen, or the first illegal move."""
    script = """
const { Chess } = require(process.argv[1]);
const [fen, moves] = JSON.parse(process.argv[2]);
const c = new Chess(fen);
for (const t of moves) {
  try { c.move({ from: t.slice(0, 2), to: t.slice(2, 4), promotion: t[4] }); }
  catch (e) { console.log(JSON.stringify({ illegal: t, fen: c.fen() })); process.exit(0); }
}
console.log(JSON.stringify({ fen: c.fen(), turn: c.turn(),
  legal: c.moves({ verbose: true }).map((m) => m.from + m.to + (m.promotion || '')) }));
"""
    out = subprocess.run(["node", "-e", script, CHESS_JS, json.dumps([fen, moves])], capture_output=True, text=True,
                         check=True).stdout
    return json.loads(out)


class Gui:
    """One engine in protocol 2 and the test's record of the game."""

    def __init__(self, binary, setup=""):
        self.dir = tempfile.mkdtemp(prefix="tamsin-xb2-")
        self.e = Engine(binary, self.dir, "engine")
        self.seen = []
        self.e.send("xboard")
        self.e.send("protover 2")
        self.features = []
        while True:
            line = self.line(5)
            if line.startswith("feature "):
                self.features.append(line)
                if "done=1" in line:
                    break
        self.pings = 0
        for text in setup.splitlines():
            self.e.send(text)

    def line(self, timeout):
        m = self.e.wait_for(ANY, timeout)
        line = m.group(0)
        self.seen.append(line)
        return line

    def expect(self, pattern, timeout, forbid=None):
        """The next line matching pattern; a line matching forbid first fails."""
        while True:
            line = self.line(timeout)
            if forbid and forbid.match(line):
                raise AssertionError(f"{line!r} before {pattern.pattern}")
            m = pattern.match(line)
            if m:
                return m

    def ping(self, timeout=2.0):
        """Sends ping and returns (seconds to the pong, lines before it)."""
        self.pings += 1
        n = self.pings
        t0 = time.monotonic()
        self.e.send(f"ping {n}")
        before = []
        while True:
            line = self.line(timeout)
            if line == f"pong {n}":
                return time.monotonic() - t0, before
            before.append(line)

    def quiet_for(self, seconds):
        """Lines printed within `seconds` (the engine is expected to be silent or not)."""
        lines = []
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return lines
            try:
                lines.append(self.line(left))
            except TimeoutError:
                return lines

    def finish(self):
        self.e.send("quit")
        code = self.e.finish(10)
        assert code == 0, f"exit status {code}"
        stray = [l for l in self.seen if not PROTOCOL_LINE.match(l) and l != WELCOME]
        assert not stray, f"lines that are not protocol lines: {stray[:5]}"


def assert_legal(fen, moves, move):
    r = rules(fen, moves)
    assert "illegal" not in r, f"the test's own moves: {r}"
    assert move in r["legal"], f"{move} is not legal in {r['fen']}"


# ---- the cases -------------------------------------------------------------

def case_features(binary):
    g = Gui(binary)
    assert g.features[0] == "feature done=0", g.features
    assert g.features[-1] == "feature done=1", g.features
    text = " ".join(g.features)
    for f in FEATURES:
        assert f in text, f"missing {f}"
    g.e.send("accepted ping")
    g.e.send("rejected san")
    lag, before = g.ping()
    assert before == [], before
    g.finish()


def case_ping_in_every_state(binary):
    g = Gui(binary, "new\nhard\npost\nst 2\n" f"setboard {MIDDLE}")
    lag, _ = g.ping()
    assert lag < 0.25, f"waiting: pong after {lag:.3f}s"
    # Thinking on its own move: the pong only after the move.
    g.e.send("go")
    time.sleep(0.3)
    lag, before = g.ping(5)
    moves = [MOVE.match(l).group(1) for l in before if MOVE.match(l)]
    assert len(moves) == 1 and lag > 1.0, f"thinking: pong after {lag:.3f}s, lines before it {before}"
    assert_legal(MIDDLE, [], moves[0])
    # Pondering: the pong at once, and the ponder search goes on (more lines).
    time.sleep(0.5)
    lag, _ = g.ping()
    assert lag < 0.25, f"pondering: pong after {lag:.3f}s"
    g.e.send("force")
    g.quiet_for(0.3)
    # Analysing: the pong at once, thinking lines after it.
    g.e.send("analyze")
    time.sleep(0.5)
    lag, _ = g.ping()
    assert lag < 0.25, f"analysing: pong after {lag:.3f}s"
    g.expect(THINKING, 5)
    g.e.send("exit")
    g.finish()


def case_move_now(binary):
    g = Gui(binary, f"new\nst 60\nsetboard {MIDDLE}\ngo")
    time.sleep(1.0)
    t0 = time.monotonic()
    g.e.send("?")
    g.e.send("ping 99")
    m = g.expect(MOVE, 2)
    assert time.monotonic() - t0 < 0.5, "no move soon after ?"
    g.expect(re.compile(r"^pong 99$"), 2, forbid=MOVE)
    assert_legal(MIDDLE, [], m.group(1))
    g.finish()


def case_setboard(binary):
    # (FEN, legal) - for a legal one the engine moves in it; for a refused one
    # every move is refused until the next setboard or new.
    cases = [
        ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", True),    # an en-passant square
        ("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", True),  # castling rights, Black to move
        ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", True),         # stalemate: a claim, no move
        ("8/8/8/8/8/8/8/K6K w - - 0 1", False),          # two white kings
        ("4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", False),      # the side not to move in check
        ("rnbqkbnr/pppppppp/8/8 w KQkq - 0 1", False),   # malformed
        ("banana", False),
    ]
    for fen, legal in cases:
        g = Gui(binary, f"new\nforce\nsetboard {fen}\nsd 4")
        if not legal:
            g.expect(re.compile(r"^tellusererror Illegal position: " + re.escape(fen) + "$"), 2)
            g.e.send("usermove e2e4")
            g.expect(re.compile(r"^Illegal move: e2e4$"), 2)
            g.e.send("go")
            assert not [l for l in g.quiet_for(0.5) if MOVE.match(l)], "a move in a refused position"
            g.e.send("new")
            g.e.send("force")
            g.e.send("usermove e2e4")
            lag, before = g.ping()
            assert before == [], f"after new: {before}"
        else:
            g.e.send("go")
            if "7k/5Q2" in fen:
                g.expect(re.compile(r"^1/2-1/2 \{Stalemate\}$"), 3, forbid=MOVE)
            else:
                m = g.expect(MOVE, 10)
                assert_legal(fen, [], m.group(1))
        g.finish()


def case_force_then_go(binary):
    for moves in (["e2e4", "e7e5", "g1f3"], ["d2d4", "g8f6", "c2c4", "e7e6"]):
        g = Gui(binary, "new\nforce\nsd 3\n" + "\n".join(f"usermove {m}" for m in moves))
        g.e.send("go")
        m = g.expect(MOVE, 10)
        assert_legal(START, moves, m.group(1))
        after = moves + [m.group(1)]
        # The engine keeps its colour: an answer brings its next move.
        reply = rules(START, after)["legal"][0]
        g.e.send(f"usermove {reply}")
        m2 = g.expect(MOVE, 10)
        assert_legal(START, after + [reply], m2.group(1))
        g.finish()


def case_replies(binary):
    # (line, the reply expected)
    cases = [
        ("usermove e2e5", r"^Illegal move: e2e5$"),
        ("e7e5", r"^Illegal move: e7e5$"),          # a move of the wrong side
        ("usermove e1g1", r"^Illegal move: e1g1$"),
        ("usermove zz", r"^Illegal move: zz$"),
        ("frobnicate 3", r"^Error \(unknown command\): frobnicate$"),
        ("level 40 x 0", r"^Error \(bad arguments\): level 40 x 0$"),
        ("memory -5", r"^Error \(bad arguments\): memory -5$"),
        ("option Nonesuch=1", r"^Error \(bad arguments\): option Nonesuch=1$"),
    ]
    g = Gui(binary, "new\nforce")
    for line, reply in cases:
        g.e.send(line)
        lag, before = g.ping()
        assert len(before) == 1 and re.match(reply, before[0]), f"{line!r}: {before}"
    # A legal move changes the position; an illegal one changes nothing.
    for line in ("usermove e2e4", "e7e5", "usermove g1f3", "b8c6", "usermove e1g1x"):
        g.e.send(line)
    g.e.send("go")
    m = g.expect(MOVE, 20)
    assert_legal(START, ["e2e4", "e7e5", "g1f3", "b8c6"], m.group(1))
    g.finish()


def case_fixed_time_and_depth(binary):
    for st in (0.5, 1.5):
        g = Gui(binary, f"new\npost\nst {st}\nsetboard {MIDDLE}")
        t0 = time.monotonic()
        g.e.send("go")
        m = g.expect(MOVE, st + 2)
        spent = time.monotonic() - t0
        assert spent <= st + 0.1, f"st {st}: {spent:.3f}s"
        assert spent >= st * 0.3, f"st {st}: only {spent:.3f}s"
        assert_legal(MIDDLE, [], m.group(1))
        g.finish()
    g = Gui(binary, f"new\npost\nsd 3\nlevel 40 5 0\nsetboard {MIDDLE}")
    g.e.send("go")
    m = g.expect(MOVE, 20)
    depths = [int(THINKING.match(l).group(1)) for l in g.seen if THINKING.match(l)]
    assert depths and max(depths) == 3, f"sd 3: depths {depths}"
    assert_legal(MIDDLE, [], m.group(1))
    g.finish()


def case_analysis(binary):
    g = Gui(binary, f"new\nforce\nsetboard {MIDDLE}\npost\nanalyze")
    first = g.expect(THINKING, 5)
    assert_legal(MIDDLE, [], first.group(5).split()[0])
    g.e.send(".")
    g.expect(re.compile(r"^stat01: \d+ \d+ \d+ \d+ \d+( \S+)?$"), 2)
    # A second into the analysis the status names the root move being searched
    # and how many of the position's 50 moves are left after it.
    time.sleep(1.0)
    g.e.send(".")
    stat = g.expect(re.compile(r"^stat01: \d+ \d+ \d+ (\d+) (\d+) (\S+)$"), 2)
    assert int(stat.group(2)) == 50 and int(stat.group(1)) < 50, stat.group(0)
    assert_legal(MIDDLE, [], stat.group(3))
    # A move restarts the analysis on the new position: depth 1 again, and
    # every line's first move legal there.
    played = "f3e5"
    g.e.send(f"usermove {played}")
    m = g.expect(THINKING, 5)
    while int(m.group(1)) != 1:
        m = g.expect(THINKING, 5)
    assert_legal(MIDDLE, [played], m.group(5).split()[0])
    g.e.send("undo")
    m = g.expect(THINKING, 5)
    while int(m.group(1)) != 1:
        m = g.expect(THINKING, 5)
    assert_legal(MIDDLE, [], m.group(5).split()[0])
    g.e.send(f"setboard {START}")
    m = g.expect(THINKING, 5)
    while int(m.group(1)) != 1:
        m = g.expect(THINKING, 5)
    assert_legal(START, [], m.group(5).split()[0])
    g.e.send("exit")
    g.ping()
    assert not [l for l in g.quiet_for(0.7) if THINKING.match(l) or MOVE.match(l)], "analysis after exit"
    g.finish()


def thinking_until_depth(g, depth, timeout=10, started=False):
    """Thinking lines (depth, first move, bound mark) of the last analysis started (at depth 1) before
    its first line deeper than `depth`; lines before the next depth 1 belong to an earlier search
    (unless `started`: its depth 1 line was just read)."""
    while not started and int(g.expect(THINKING, timeout).group(1)) != 1:
        pass
    rows = []
    while True:
        m = g.expect(THINKING, timeout)
        if int(m.group(1)) > depth:
            return rows
        if int(m.group(1)) == 1:
            rows = []
        pv = m.group(5).split()
        rows.append((int(m.group(1)), pv[0].rstrip("?!") if pv else None, pv[-1][-1] in "?!" if pv else False))


def case_multipv_and_exclude(binary):
    """Multi-PV lines in analysis, and the root moves the GUI excludes and includes."""
    g = Gui(binary)
    text = " ".join(g.features)
    assert 'option="MultiPV -spin 1 1 32"' in text and "exclude=1" in text, text
    g.e.send(f"new\nforce\nsetboard {MIDDLE}\noption MultiPV=3\npost\nanalyze")
    rows = [r for r in thinking_until_depth(g, 4) if not r[2]]
    for depth in (2, 3, 4):
        leaders = [mv for d, mv, _ in rows if d == depth]
        assert len(leaders) == 3 and len(set(leaders)) == 3, f"depth {depth}: {rows}"
        for mv in leaders:
            assert_legal(MIDDLE, [], mv)
    excluded = [mv for d, mv, _ in rows if d == 4]
    g.e.send("exclude " + excluded[0])
    g.e.send("exclude " + excluded[1])
    # The analysis starts again without them, and is never led by them.
    rows = thinking_until_depth(g, 4)
    assert len({mv for d, mv, bound in rows if d == 4 and not bound}) == 3, rows
    assert not [r for r in rows if r[1] in excluded[:2]], f"excluded moves analysed: {rows}"
    # Everything excluded: silence; two moves included: only they are analysed.
    g.e.send("exclude all")
    g.ping()
    assert not [l for l in g.quiet_for(0.5) if THINKING.match(l)], "analysis with every move excluded"
    g.e.send("include h2h3")
    rows = thinking_until_depth(g, 3)
    assert rows and {mv for _, mv, _ in rows} == {"h2h3"}, f"a lone move analysed: {rows}"
    g.e.send("include a2a3")
    rows = thinking_until_depth(g, 3)
    assert {mv for d, mv, bound in rows if d == 3 and not bound} == {"h2h3", "a2a3"}, rows
    assert {mv for _, mv, _ in rows} <= {"h2h3", "a2a3"}, rows
    g.e.send("include nonsense")
    g.expect(re.compile(r"^Error \(bad arguments\): include nonsense$"), 5)
    # A new position has all its moves again (lines of the analysis before
    # it may still come first: the first line of the new one is Black's).
    g.e.send("usermove h2h3")
    black = set(rules(MIDDLE, ["h2h3"])["legal"])
    m = g.expect(THINKING, 5)
    while int(m.group(1)) != 1 or m.group(5).split()[0] not in black:
        m = g.expect(THINKING, 5)
    rows = [r for r in thinking_until_depth(g, 3, started=True) if not r[2]]
    leaders = {mv for d, mv, _ in rows if d == 3}
    assert len(leaders) == 3 and leaders <= black, rows
    g.e.send("exit")
    g.ping()
    g.finish()


def case_result_ends_game(binary):
    """"result" stops the engine's search without a move and writes the record."""
    g = Gui(binary, "new\noption Own book=0\nforce\nusermove e2e4\nusermove e7e5\nusermove g1f3\nst 30\ngo")
    time.sleep(0.5)
    g.e.send("result 1-0 {White wins}")
    g.ping()
    assert not [l for l in g.quiet_for(0.7) if MOVE.match(l)], "a move after result"
    record = open(os.path.join(g.dir, "chess.txt")).read()
    assert record.endswith("1. e2e4 e7e5\n2. g1f3\n"), record
    # A game from a set-up position: its record has the set-up tags.
    g.e.send("new")
    g.e.send(f"setboard {MIDDLE}")
    g.e.send("usermove f3e5")
    time.sleep(0.3)
    g.e.send("result * {stopped}")
    g.ping()
    record = open(os.path.join(g.dir, "chess.txt")).read()
    assert '[SetUp "1"]' in record and f'[FEN "{MIDDLE}"]' in record and record.endswith("9. f3e5\n"), record
    g.finish()


def case_pondering(binary):
    """The predicted reply: the ponder search goes on as the real search (no
    iteration starts again from depth 1); another reply: a fresh search."""
    for predicted in (True, False):
        g = Gui(binary, f"new\nhard\npost\nst 1\nsetboard {MIDDLE}\ngo")
        mine = g.expect(MOVE, 5).group(1)
        time.sleep(0.8)  # pondering
        g.e.send("hint")
        lag, before = g.ping()
        assert lag < 0.25, f"pondering: pong after {lag:.3f}s"
        hints = [l.split()[1] for l in before if l.startswith("Hint: ")]
        assert hints, f"no hint while pondering: {before}"
        assert_legal(MIDDLE, [mine], hints[0])
        reply = hints[0] if predicted else next(x for x in rules(MIDDLE, [mine])["legal"] if x != hints[0])
        g.e.send(f"usermove {reply}")
        depths = []
        while True:
            line = g.line(4)
            if MOVE.match(line):
                break
            if THINKING.match(line):
                depths.append(int(THINKING.match(line).group(1)))
        assert_legal(MIDDLE, [mine, reply], MOVE.match(line).group(1))
        if predicted:
            assert 1 not in depths, f"after the predicted reply the search started again: {depths}"
        else:
            assert 1 in depths, f"after another reply no fresh search: {depths}"
        # After that move it ponders again, with nothing sent.
        assert [l for l in g.quiet_for(0.6) if THINKING.match(l)], "no pondering after the second move"
        g.finish()


def case_claims(binary):
    # (FEN, moves the GUI enters, the engine's expected line)
    cases = [
        # Mate in one: the engine mates and says so.
        ("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", [], r"^1-0 \{White mates\}$"),
        # Repetition: the knights went out and back twice; the third time is on the board.
        (START, ["g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"], r"^1/2-1/2 \{Draw by repetition\}$"),
        # Fifty moves: the counter stands at 100.
        ("4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80", [], r"^1/2-1/2 \{Draw by fifty moves rule\}$"),
        # A lone knight: no mate is possible, a draw before any move.
        ("8/8/8/8/8/8/1n6/K6k w - - 0 1", [], r"^1/2-1/2 \{Insufficient material\}$"),
    ]
    for fen, moves, claim in cases:
        g = Gui(binary, f"new\nforce\nsetboard {fen}\nsd 4\n" + "\n".join(f"usermove {m}" for m in moves))
        g.e.send("go")
        g.expect(re.compile(claim), 10)
        g.finish()
    # No false claim: two occurrences are no repetition, and the engine plays on.
    g = Gui(binary, "new\nforce\nsd 3\n" + "\n".join(f"usermove {m}" for m in ["g1f3", "g8f6", "f3g1", "f6g8"]))
    g.e.send("go")
    g.expect(MOVE, 10, forbid=re.compile(r"^1/2-1/2"))
    g.finish()


def case_options_and_memory(binary):
    g = Gui(binary, "new\nmemory 4\noption Game record=0\noption Learning file=0\nsd 2\nusermove e2e4")
    g.expect(MOVE, 10)
    g.e.send("result * {x}")
    g.ping()
    g.finish()
    left = sorted(f for f in os.listdir(g.dir) if f in ("chess.txt", "learn.w", "learn.b"))
    assert left == [], f"files written with the record and learning off: {left}"


BOOK_FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "polyglot", "games.bin")


def case_book_file_option(binary):
    """The .bin book through its options: offered as a file chooser and a choice, played, refused when broken."""
    g = Gui(binary)
    text = " ".join(g.features)
    assert 'option="Book file -file "' in text and 'option="Book choice -combo *weighted /// best"' in text, text
    truncated = os.path.join(g.dir, "truncated.bin")
    with open(BOOK_FIXTURE, "rb") as src, open(truncated, "wb") as dst:
        dst.write(src.read()[:-3])
    for line in ["new", "option Game record=0", "option Learning file=0", f"option Book file={BOOK_FIXTURE}",
                 "option Book choice=best", f"option Book file={truncated}", "force", "usermove e2e4",
                 "usermove e7e5", "usermove g1f3", "usermove b8c6", "go"]:
        g.e.send(line)
    refusal = g.expect(re.compile(r"^tellusererror (.*)$"), 5)
    assert "truncated" in refusal.group(1) and BOOK_FIXTURE in refusal.group(1), refusal.group(0)
    assert g.expect(MOVE, 10).group(1) == "f1b5"
    g.ping()
    g.finish()


def case_protocol_one_stays_old(binary):
    """Only protover 2 and up switch: "protover 1" is the old subset's line."""
    for version in ("1", "0", "x"):
        e = Engine(binary, tempfile.mkdtemp(prefix="tamsin-xb2-"), "engine")
        e.send_raw(f"xboard\nprotover {version}\ngo\n")
        e.wait_for(re.compile(r"^g is 1$"), 5)
        e.wait_for(MOVE, 10)
        e.send("exit")
        assert e.finish() == 0
        assert not [l for l in e.transcript if l.startswith("< feature")], f"protover {version}: features"


def case_client_exchanges(binary):
    """Exchanges real clients send: an analyser stopped with "exit" and an
    empty board (the refusal names that FEN, so the client can hide it); a
    hint with pondering off; a clock already below zero, or too large to be
    one (a move at once); lines longer than any buffer (each reply whole)."""
    g = Gui(binary, f"new\nforce\nsetboard {MIDDLE}\npost\nanalyze")
    g.expect(THINKING, 5)
    g.e.send("exit")
    g.e.send("setboard 8/8/8/8/8/8/8/8 w - - 0 1")
    g.expect(re.compile(r"^tellusererror Illegal position: 8/8/8/8/8/8/8/8 w - - 0 1$"), 3)
    g.finish()

    g = Gui(binary, "new\neasy\nsd 3\nusermove e2e4")
    mine = g.expect(MOVE, 10).group(1)
    g.e.send("hint")
    lag, before = g.ping(5)
    hints = [l.split()[1] for l in before if l.startswith("Hint: ")]
    assert hints, f"no hint with pondering off: {before}"
    assert_legal(START, ["e2e4", mine], hints[0])
    g.finish()

    for clock in ("-5", "-100000", "99999999999999999999"):
        g = Gui(binary, f"new\neasy\noption Own book=0\nlevel 40 5 0\nforce\nsetboard {MIDDLE}\ntime {clock}\notim 100")
        t0 = time.monotonic()
        g.e.send("go")
        m = g.expect(MOVE, 5)
        assert time.monotonic() - t0 < 1.0, f"time {clock}: {time.monotonic() - t0:.2f}s to move"
        assert_legal(MIDDLE, [], m.group(1))
        g.finish()

    g = Gui(binary, "new\nforce")
    fen = "x" * 10000
    g.e.send(f"setboard {fen}")
    g.expect(re.compile(r"^tellusererror Illegal position: x{10000}$"), 3)
    word = "z" * 5000
    g.e.send(word)
    lag, before = g.ping()
    assert before == [f"Error (unknown command): {word}"], f"the reply to a long word: {[l[:40] for l in before]}"
    g.finish()


def case_cores(binary):
    """On four threads: `new` during a search, and the search's own end, leave
    no thread searching (the process idles); a bad count is refused; quit
    during a search ends the program at once."""
    g = Gui(binary, f"new\ncores 4\npost\nst 60\nsetboard {MIDDLE}\ngo")
    g.expect(THINKING, 5)
    # Searching: busy (how busy depends on the machine's other work; the
    # unit tests see every helper search).
    busy = g.e.cpu_seconds()
    time.sleep(0.5)
    assert g.e.cpu_seconds() - busy > 0.2, "no search runs"
    g.e.send("new")
    lag, _ = g.ping()
    assert lag < 0.5, f"pong {lag:.3f}s after new"
    idle = g.e.cpu_seconds()
    time.sleep(0.5)
    assert g.e.cpu_seconds() - idle < 0.1, "threads still search after new"
    g.e.send("cores 0")
    g.expect(re.compile(r"^Error \(bad arguments\): cores 0$"), 2)
    g.e.send(f"st 1\nsetboard {MIDDLE}\ngo")
    assert_legal(MIDDLE, [], g.expect(MOVE, 5).group(1))
    g.e.send("force")
    g.ping()
    idle = g.e.cpu_seconds()
    time.sleep(0.5)
    assert g.e.cpu_seconds() - idle < 0.1, "threads still search after the move"
    g.e.send(f"st 60\nsetboard {MIDDLE}\ngo")
    g.expect(THINKING, 5)
    t0 = time.monotonic()
    g.finish()
    assert time.monotonic() - t0 < 2.0, f"quit during a search took {time.monotonic() - t0:.3f}s"


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    binary = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or list(CASES)
    failed = []
    for name in names:
        t0 = time.monotonic()
        try:
            CASES[name](binary)
            print(f"ok   {name} ({time.monotonic() - t0:.1f}s)")
        except Exception as e:  # noqa: BLE001 - report every case
            failed.append(name)
            print(f"FAIL {name}: {type(e).__name__}: {e}")
    if failed:
        print("failed: " + " ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
