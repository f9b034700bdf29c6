#!/usr/bin/env python3
"""How the engines of refereed games used their clocks, and the match score.

    tools/time_use.py LOG [LOG ...] [--json]

A LOG is either the time log of a match between two UCI engines
(tests/referee/referee.js --protocol uci --opponent B --time-log LOG: one
JSON line a game, "a" being the --tamsin engine) or what referee.js printed
in any protocol (its "game N (...): ... clock X s ..." lines, the engine's
clock left at the end of each game). For every engine and time control it
reports the games, the time a move (median, mean, 90th percentile, longest,
and the longest as a share of the clock it was made on), the clock left at
the end of the games (median, lowest), for controls with moves to go the
time spent in each completed period, the losses on time and the moves that
came after the clock had run out; for a match, the score of "a" with its Elo
difference and 95 % interval.
"""
import argparse
import json
import math
import re
import statistics
import sys
from collections import defaultdict

GAME_LINE = re.compile(r"^game (\d+) \((\w+), (\w+), ([^)]*)\): (.*?) after (\d+) plies, clock (-?[\d.]+)s")


def percentile(values, p):
    if not values:
        return None
    s = sorted(values)
    k = min(len(s) - 1, max(0, int(math.ceil(p / 100 * len(s))) - 1))
    return s[k]


def level_of(text):
    """(moves per period, base seconds, increment seconds) of "level M 0:S I"."""
    p = text.split()
    if len(p) < 3 or p[0] != "level":
        return 0, None, 0.0
    minutes, _, seconds = p[2].partition(":")
    return int(p[1]), int(minutes) * 60 + float(seconds or 0), float(p[3]) if len(p) > 3 else 0.0


def elo(score, games, squares):
    """Elo difference and its 95 % interval from the mean score and its spread."""
    if games == 0:
        return None
    mean = score / games
    var = max(0.0, squares / games - mean * mean)
    half = 1.96 * math.sqrt(var / games)

    def to_elo(m):
        m = min(max(m, 1e-6), 1 - 1e-6)
        return -400 * math.log10(1 / m - 1)

    return {"elo": to_elo(mean), "low": to_elo(mean - half), "high": to_elo(mean + half)}


class Side:
    def __init__(self):
        self.games = 0
        self.spent = []
        self.share = []  # a move's time as a share of the clock it was made on
        self.clock_end = []
        self.periods = []
        self.time_losses = 0
        self.past_flag = 0

    def report(self, base):
        r = {"games": self.games, "moves": len(self.spent), "time_losses": self.time_losses,
             "moves_past_flag": self.past_flag}
        if self.spent:
            r["move_ms"] = {"median": statistics.median(self.spent), "mean": round(statistics.mean(self.spent), 1),
                            "p90": percentile(self.spent, 90), "max": max(self.spent)}
        if self.share:
            r["longest_share_of_clock"] = round(max(self.share), 3)
        if self.clock_end:
            r["clock_left_s"] = {"median": round(statistics.median(self.clock_end), 2),
                                 "lowest": round(min(self.clock_end), 2)}
            if base:
                r["clock_left_s"]["median_share_of_base"] = round(statistics.median(self.clock_end) / base, 3)
        if self.periods:
            r["period_s"] = {"median": round(statistics.median(self.periods), 2), "lowest": round(min(self.periods), 2),
                             "highest": round(max(self.periods), 2), "count": len(self.periods)}
        return r


def read_match_game(g, sides, score):
    moves, base, inc = level_of(g["level"])
    for name in ("a", "b"):
        side = sides[(g["level"], name)]
        side.games += 1
        clock = base * 1000 if base is not None else None
        made = 0
        period = 0.0
        for spent, after in g["moves"][name]:
            side.spent.append(spent)
            if clock and clock > 0:
                side.share.append(spent / clock)
            made += 1
            period += spent
            if moves > 0 and made % moves == 0:
                side.periods.append(period / 1000)
                period = 0.0
            clock = after
        side.clock_end.append(g["clockEnd"][name] / 1000)
        side.past_flag += g["pastFlag"][name]
        if g.get("timeLoss") == name:
            side.time_losses += 1
    if g.get("score") is not None:
        s = score[g["level"]]
        s["games"] += 1
        s["score"] += g["score"]
        s["squares"] += g["score"] ** 2
        s["wins"] += g["score"] == 1
        s["losses"] += g["score"] == 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("logs", nargs="+")
    ap.add_argument("--json", action="store_true", help="one JSON object instead of text")
    args = ap.parse_args()
    sides = defaultdict(Side)
    score = defaultdict(lambda: {"games": 0, "score": 0.0, "squares": 0.0, "wins": 0, "losses": 0})
    for path in args.logs:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.strip()
                if line.startswith("{"):
                    try:
                        g = json.loads(line)
                    except json.JSONDecodeError:
                        continue  # a line cut short by a run that was ended
                    if "moves" in g and "clockEnd" in g:
                        read_match_game(g, sides, score)
                    continue
                m = GAME_LINE.match(line)
                if m:
                    side = sides[(m.group(4), "tamsin")]
                    side.games += 1
                    side.clock_end.append(float(m.group(7)))
                    side.time_losses += "timeloss:" in line
                    side.past_flag += line.count("late:")
    out = {}
    for (level, name), side in sorted(sides.items()):
        out.setdefault(level, {})[name] = side.report(level_of(level)[1])
    for level, s in score.items():
        n = s["games"]
        e = elo(s["score"], n, s["squares"])
        out[level]["match"] = {"games": n, "score": s["score"], "wins": s["wins"], "draws": n - s["wins"] - s["losses"],
                               "losses": s["losses"],
                               "elo": {k: round(v, 1) for k, v in e.items()} if e else None}
    if args.json:
        json.dump(out, sys.stdout, indent=1)
        print()
        return
    for level, r in out.items():
        print(f"{level}:")
        for name, v in r.items():
            if name == "match":
                e = v["elo"]
                print(f"  match: {v['games']} games, a scored {v['score']} (+{v['wins']} ={v['draws']} -{v['losses']})"
                      + (f", Elo {e['elo']:+.1f} [{e['low']:+.1f}, {e['high']:+.1f}] (95 %)" if e else ""))
                continue
            line = f"  {name}: {v['games']} games"
            if "move_ms" in v:
                mm = v["move_ms"]
                line += (f", {v['moves']} moves, ms a move median {mm['median']} mean {mm['mean']} "
                         f"p90 {mm['p90']} max {mm['max']}")
            if "longest_share_of_clock" in v:
                line += f" (longest {100 * v['longest_share_of_clock']:.1f} % of its clock)"
            if "clock_left_s" in v:
                c = v["clock_left_s"]
                line += f"; clock left at the end median {c['median']} s, lowest {c['lowest']} s"
                if "median_share_of_base" in c:
                    line += f" ({100 * c['median_share_of_base']:.1f} % of the base)"
            if "period_s" in v:
                p = v["period_s"]
                line += f"; a period took median {p['median']} s ({p['lowest']}-{p['highest']}, {p['count']} periods)"
            line += f"; {v['time_losses']} losses on time, {v['moves_past_flag']} moves past the flag"
            print(line)


if __name__ == "__main__":
    main()
