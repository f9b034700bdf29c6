#!/usr/bin/env python3
"""End-to-end tests of thinking on the opponent's time, through the real
binary over pipes.

Every case starts a fresh engine in its own directory, with empty opening
books there so that the engine leaves its book after two moves and predicts
replies from then on. The test side keeps its own board (board.py), answers
with legal moves, and checks that every engine move is legal in the position
the test believes in: a prediction left on the board or a wrong take-back
shows up as an illegal engine move or a move that never comes.
"""
import os
import pty
import queue
import re
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board import Board  # noqa: E402
from selfplay import Engine  # noqa: E402

MOVE = re.compile(r"^move ([a-h][1-8][a-h][1-8])q?$")
PROMPT = re.compile(r"^Please enter your move \(or just enter to play (\S+)\)$")
G_IS = re.compile(r"^g is (\d+)$")
WELCOME = "Welcome to the chess playing program Tamsin"
CLOCK = "time 200\n"  # 2 s on the engine's clock: short searches
TIMEOUT = 20
ENGINES = []  # every engine started, ended after its case


class TerminalEngine(Engine):
    """The engine with a terminal (a pseudo-terminal without echo) as its input."""

    def __init__(self, binary, workdir, name):
        self.name = name
        self.workdir = workdir
        self.master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.proc = subprocess.Popen([binary], cwd=workdir, stdin=slave, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, bufsize=1)
        os.close(slave)
        self.lines = queue.Queue()
        self.transcript = []
        threading.Thread(target=self._pump, daemon=True).start()
        threading.Thread(target=self._drain_stderr, daemon=True).start()

    def send_raw(self, data):
        self.transcript.append("> " + repr(data))
        os.write(self.master, data.encode())

    def send(self, text):
        self.send_raw(text + "\n")

    def finish(self, timeout=10):
        code = self.proc.wait(timeout=timeout)
        os.close(self.master)
        return code


class Game:
    """One engine and the test's picture of the game."""

    def __init__(self, binary, workdir, handshake, engine_class=Engine):
        for book in ("tamsbook.w", "tamsbook.b"):
            open(os.path.join(workdir, book), "w").close()
        self.dir = workdir
        self.e = engine_class(binary, workdir, "engine")
        ENGINES.append(self.e)
        self.board = Board()
        self.boards = []  # the board after each engine move, oldest first
        self.white_moves, self.black_moves = [], []
        self.e.send_raw("level 0 0:05 0\n" + handshake)

    def lines_until(self, pattern, timeout=TIMEOUT):
        """Lines up to and including the first one matching pattern; (match, lines)."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no line matching {pattern.pattern}; last lines: {seen[-15:]}")
            try:
                line = self.e.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError(f"output ended before {pattern.pattern}; last lines: {seen[-15:]}")
            self.e.transcript.append("< " + line)
            seen.append(line)
            m = pattern.match(line)
            if m:
                return m, seen

    def record_move(self, move):
        (self.white_moves if self.board.white_to_move else self.black_moves).append(move[:4])
        self.board.apply(move)

    def engine_moves(self, new_search=True):
        """Waits for the engine's move and its prompt; returns (prediction, lines).
        With new_search False the move must come from the running search (a
        confirmed prediction): "0 0 0 0 ?" and no "g is" line before it."""
        m, seen = self.lines_until(MOVE)
        if not new_search:
            assert "0 0 0 0 ?" in seen, seen
            assert not any(G_IS.match(x) for x in seen), f"a new search was started: {seen}"
        move = m.group(1)
        assert self.board.is_legal(move), f"engine move {move} is illegal here; lines {seen[-10:]}"
        self.record_move(move)
        self.boards.append(self.board.copy())
        p, more = self.lines_until(PROMPT)
        return p.group(1), seen + more

    def take_back_pair(self):
        """The test's side of a take-back: the engine's last move and the reply before it go."""
        self.white_moves.pop()
        self.black_moves.pop()
        self.boards.pop()
        self.board = self.boards[-1].copy()

    def reply(self, move):
        self.record_move(move)
        self.e.send_raw(CLOCK + move + "\n")

    def other_reply(self, prediction):
        """A legal reply that is not the prediction (deterministic)."""
        return next(m for m in self.board.legal_moves() if m != prediction)

    def until_prediction(self, prediction):
        """Answers with other moves until the engine predicts a real reply."""
        for _ in range(8):
            if prediction != "?":
                return prediction
            self.reply(self.board.legal_moves()[0])
            prediction, _ = self.engine_moves()
        raise AssertionError("the engine made no prediction after leaving its book")

    def exit_and_check_record(self, engine_white):
        self.e.send("exit")
        code = self.e.finish()
        assert code == 0, f"exit status {code}"
        with open(os.path.join(self.dir, "chess.txt")) as f:
            moves = f.read().split("\n")[6:-1]
        n = max(len(self.white_moves), len(self.black_moves))
        expected = [f"{i}. {self.white_moves[i - 1] if i <= len(self.white_moves) else ''} "
                    f"{self.black_moves[i - 1] if i <= len(self.black_moves) else ''}" for i in range(1, n + 1)]
        assert moves == expected, f"record {moves}, expected {expected}"

    def cpu_over_a_second(self):
        """CPU seconds the engine uses over one second, after a short settling time."""
        time.sleep(0.3)
        before = self.e.cpu_seconds()
        time.sleep(1.0)
        return self.e.cpu_seconds() - before

    def answer_other(self, prediction, expected_number):
        """Plays a reply other than the prediction: a new search ("g is") must answer it."""
        self.reply(self.other_reply(prediction))
        m, seen = self.lines_until(G_IS)
        assert int(m.group(1)) == expected_number, f"g is {m.group(1)}, expected {expected_number}; {seen[-10:]}"
        assert not any(MOVE.match(x) for x in seen), seen
        self.engine_moves()


def start_white(binary, d, extra="", engine_class=Engine):
    g = Game(binary, d, extra + "go\n", engine_class)
    prediction, _ = g.engine_moves()
    return g, prediction


def case_predicted_reply(binary, d):
    """The predicted reply continues the search: a move line, no new "g is"."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    g.reply(p)
    g.engine_moves(new_search=False)
    g.exit_and_check_record(True)


def case_other_reply(binary, d):
    """Another reply: the prediction is taken back and the real move answered."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    g.answer_other(p, len(g.white_moves) + 1)
    g.exit_and_check_record(True)


def case_empty_line(binary, d):
    """Enter alone plays the prediction."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    g.record_move(p)
    g.e.send_raw("\n")
    _, seen = g.engine_moves(new_search=False)
    assert f"You're playing {p}? Ok.." in seen, seen
    g.exit_and_check_record(True)


def case_undo_while_pondering(binary, d):
    """"undo" brings back the position after the engine's previous move, one move number lower."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    number = len(g.white_moves)
    assert number >= 2
    g.e.send("undo")
    g.take_back_pair()
    # Waiting for the opponent's move after the take-back costs no CPU.
    used = g.cpu_over_a_second()
    assert used < 0.2, f"{used:.2f}s of CPU while waiting for a move"
    # The engine's next search is for the move number it took back.
    g.answer_other("", number)
    g.exit_and_check_record(True)


def case_undo_at_start(binary, d):
    """No move pair to take back: a message and nothing changes."""
    g, _ = start_white(binary, d)
    g.e.send("undo")
    g.lines_until(re.compile(r"^couldn't undo a move - at start of game$"))
    g.reply(g.board.legal_moves()[0])
    m, _ = g.lines_until(G_IS)
    assert m.group(1) == "2", m.group(1)
    g.engine_moves()
    g.exit_and_check_record(True)
    # Engine black: its first move can be taken back (the opponent moved
    # first), and then nothing more.
    with tempfile.TemporaryDirectory() as d2:
        g = Game(binary, d2, "")
        g.reply("e2e4")
        g.engine_moves()
        g.e.send("undo")
        g.white_moves, g.black_moves, g.board = [], [], Board()
        g.e.send("undo")
        g.lines_until(re.compile(r"^couldn't undo a move - at start of game$"))
        g.reply("d2d4")
        m, _ = g.lines_until(G_IS)
        assert m.group(1) == "1", m.group(1)
        g.engine_moves()
        g.exit_and_check_record(False)


def case_easy(binary, d):
    """With "easy" the ponder search waits on the next line without using the
    CPU; by default ("hard") it searches."""
    g, p = start_white(binary, d, "easy\n")
    p = g.until_prediction(p)
    used = g.cpu_over_a_second()
    assert used < 0.2, f"{used:.2f}s of CPU while waiting for a line"
    # The predicted move goes on as the engine's search.
    g.reply(p)
    g.engine_moves(new_search=False)
    # Any other reply ends the search.
    g.answer_other(p, len(g.white_moves) + 1)
    g.exit_and_check_record(True)
    with tempfile.TemporaryDirectory() as d2:
        g, p = start_white(binary, d2, "hard\n")
        g.until_prediction(p)
        used = g.cpu_over_a_second()
        assert used > 0.3, f"only {used:.2f}s of CPU while pondering"
        g.exit_and_check_record(True)


def case_new_and_exit(binary, d):
    """"new" and "exit" typed while the engine ponders."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    g.e.send("new")
    g.lines_until(re.compile("^" + WELCOME + "$"))
    g.board, g.boards, g.white_moves, g.black_moves = Board(), [], [], []
    g.e.send("go")
    m, _ = g.lines_until(G_IS)
    assert m.group(1) == "1"
    g.engine_moves()
    g.reply(g.board.legal_moves()[0])
    g.engine_moves()
    # Exit while pondering: the record ends with the engine's last move.
    g.exit_and_check_record(True)


def case_split_and_joined_input(binary, d):
    """Lines in one write, and a line split across writes, act as single lines."""
    g, p = start_white(binary, d)
    p = g.until_prediction(p)
    g.record_move(p)
    g.e.send_raw("ti")
    time.sleep(0.3)
    g.e.send_raw("me 200\n" + p[:2])
    time.sleep(0.5)
    g.e.send_raw(p[2:] + "\n")
    g.engine_moves(new_search=False)
    # Several lines in one write: help, a line that is no move, a take-back.
    g.e.send_raw("help\nxyz\nundo\n")
    g.lines_until(re.compile(r"^current game into a file, \"chess.txt\", then exit$"))
    g.take_back_pair()
    g.answer_other("", len(g.white_moves) + 1)
    g.exit_and_check_record(True)


def case_terminal(binary, d):
    """The same through a terminal: a prediction confirmed, another reply, a take-back."""
    g, p = start_white(binary, d, engine_class=TerminalEngine)
    p = g.until_prediction(p)
    g.reply(p)
    p, _ = g.engine_moves(new_search=False)
    number = len(g.white_moves)
    g.answer_other(p, number + 1)
    g.e.send("undo")
    g.take_back_pair()
    g.answer_other("", number + 1)
    g.exit_and_check_record(True)


def case_end_of_input(binary, d):
    """End of input while pondering acts as "quit": the record is written."""
    g, p = start_white(binary, d)
    g.until_prediction(p)
    code = g.e.finish()
    assert code == 0, code
    assert os.path.exists(os.path.join(d, "chess.txt"))


CASES = [case_predicted_reply, case_other_reply, case_empty_line, case_undo_while_pondering, case_undo_at_start,
         case_easy, case_new_and_exit, case_split_and_joined_input, case_terminal, case_end_of_input]


def main():
    binary = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    failed = 0
    for case in CASES:
        if wanted and case.__name__ not in wanted:
            continue
        with tempfile.TemporaryDirectory() as d:
            try:
                case(binary, d)
                print(f"ok   {case.__name__}")
            except Exception as e:  # report every case, then fail
                failed += 1
                print(f"FAIL {case.__name__}: {e}")
                for eng in ENGINES:
                    print("\n".join(eng.transcript[-30:]), file=sys.stderr)
            finally:
                for eng in ENGINES:
                    if eng.proc.poll() is None:
                        eng.proc.kill()
                        eng.proc.wait()
                ENGINES.clear()
    if failed:
        raise SystemExit(f"{failed} case(s) failed")


if __name__ == "__main__":
    main()
