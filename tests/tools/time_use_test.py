#!/usr/bin/env python3
"""The time-use report on small logs, and (with --referee TAMSIN LEVELS) a
short match of the engine against itself through the referee whose time log
the report then reads.

    time_use_test.py
    time_use_test.py --referee build/test/tamsin "level 0 0:02 0.05,level 8 0:02 0"
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "time_use.py")
REFEREE = os.path.join(HERE, "..", "referee", "referee.js")


def game(n, level, a_white, score, a_moves, b_moves, past=(0, 0), loss=None):
    return {"game": n, "fen": "x", "level": level, "aWhite": a_white, "result": "r", "score": score,
            "moves": {"a": a_moves, "b": b_moves}, "pastFlag": {"a": past[0], "b": past[1]}, "timeLoss": loss,
            "clockEnd": {"a": a_moves[-1][1], "b": b_moves[-1][1]}}


def report(text):
    with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
        f.write(text)
    try:
        out = subprocess.run([sys.executable, TOOL, f.name, "--json"], capture_output=True, text=True, check=True)
        return json.loads(out.stdout)
    finally:
        os.unlink(f.name)


def check(what, got, want):
    if got != want:
        print(f"FAIL {what}: {got!r}, want {want!r}")
        return 1
    return 0


def fixtures():
    bad = 0
    inc = "level 0 0:10 0.1"
    per = "level 2 0:01 0"  # two moves a second
    lines = [
        game(1, inc, True, 1, [[100, 10000], [300, 9800], [500, 9400]], [[50, 10050], [50, 10100], [50, 10150]]),
        game(2, inc, False, 0.5, [[200, 9900], [200, 9800]], [[900, 9200], [10200, -1000]], past=(0, 1), loss="b"),
        game(3, per, True, 0, [[400, 600], [500, 1100], [300, 800]], [[100, 900], [100, 1800], [100, 1700]]),
    ]
    text = "\n".join(json.dumps(g) for g in lines) + '\n{"game": 4, "moves"'  # a line cut short at the end
    r = report(text)
    a, b, m = r[inc]["a"], r[inc]["b"], r[inc]["match"]
    bad += check("moves of a", a["moves"], 5)
    bad += check("median move of a", a["move_ms"]["median"], 200)
    bad += check("longest move of b", b["move_ms"]["max"], 10200)
    bad += check("longest move of b as a share of its clock", b["longest_share_of_clock"], round(10200 / 9200, 3))
    bad += check("clock left of a", a["clock_left_s"], {"median": 9.6, "lowest": 9.4, "median_share_of_base": 0.96})
    bad += check("losses on time", (a["time_losses"], b["time_losses"]), (0, 1))
    bad += check("moves past the flag", (a["moves_past_flag"], b["moves_past_flag"]), (0, 1))
    bad += check("score", (m["games"], m["score"], m["wins"], m["draws"], m["losses"]), (2, 1.5, 1, 1, 0))
    e = m["elo"]
    bad += check("Elo of 1.5 in 2", e["elo"], 190.8)
    bad += check("interval holds the estimate", e["low"] < e["elo"] < e["high"], True)
    p = r[per]["a"]["period_s"]
    # The first period of game 3 took 0.4 + 0.5 s; the third move starts a second one, unfinished.
    bad += check("periods of a", p, {"median": 0.9, "lowest": 0.9, "highest": 0.9, "count": 1})
    bad += check("a lost game 3", r[per]["match"]["losses"], 1)

    # The referee's own lines against Fairy-Max: the engine's clock at the end.
    text = ("game 1 (white, easy, level 0 0:03 0.1): white mates after 80 plies, clock 1.25s, closest 90.0 ms to the flag\n"
            "game 2 (black, hard, level 0 0:03 0.1): draw by the rules after 61 plies, clock 0.75s, closest 1.0 ms "
            "to the flag FAULT timeloss: 3.1s spent; late: came 12 ms after\n"
            "summary {\"games\": 2}\n")
    t = report(text)["level 0 0:03 0.1"]["tamsin"]
    bad += check("referee lines", (t["games"], t["clock_left_s"]["median"], t["time_losses"], t["moves_past_flag"]),
                 (2, 1.0, 1, 1))
    return bad


def self_play(tamsin, levels):
    node = os.environ.get("TAMSIN_NODE", "node")
    with tempfile.TemporaryDirectory() as d:
        log = os.path.join(d, "time.jsonl")
        games = 2 * len(levels.split(","))  # both colours of each level
        run = subprocess.run([node, REFEREE, "--protocol", "uci", "--tamsin", tamsin, "--opponent", tamsin,
                              "--games", str(games), "--jobs", "1", "--max-moves", "16", "--levels", levels,
                              "--time-log", log], capture_output=True, text=True)
        print(run.stdout)
        if run.returncode != 0:
            print(run.stderr)
            print("FAIL the referee found faults")
            return 1
        bad = 0
        with open(log) as f:
            records = [json.loads(line) for line in f]
        bad += check("games logged", len(records), games)
        for g in records:
            moves, base, inc = levels_of(g["level"])
            for side in ("a", "b"):
                clock, made = base, 0
                for spent, after in g["moves"][side]:
                    made += 1
                    clock += inc - spent + (base if moves and made % moves == 0 else 0)
                    if abs(clock - after) > 1:
                        print(f"FAIL game {g['game']} {side}: clock {after} after {spent} ms, want {clock}")
                        return 1
                    clock = after
        r = report("".join(open(log).readlines()))
        for level in levels.split(","):
            for side in ("a", "b"):
                v = r[level][side]
                bad += check(f"{level} {side}: losses on time and moves past the flag",
                             (v["time_losses"], v["moves_past_flag"]), (0, 0))
            bad += check(f"{level}: games scored", r[level]["match"]["games"], 2)
        return bad


def levels_of(text):
    p = text.split()
    minutes, _, seconds = p[2].partition(":")
    return int(p[1]), (int(minutes) * 60 + float(seconds)) * 1000, float(p[3]) * 1000 if len(p) > 3 else 0.0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--referee":
        bad = self_play(sys.argv[2], sys.argv[3])
    else:
        bad = fixtures()
    print("ok" if bad == 0 else f"{bad} checks failed")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
