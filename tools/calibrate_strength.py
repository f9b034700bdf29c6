#!/usr/bin/env python3
"""Measures the engine's strength levels in refereed games against Stockfish.

For each set point N the engine plays at UCI_LimitStrength=true, UCI_Elo=N
against Debian's Stockfish at the same number (UCI_LimitStrength=true,
Threads=1), half the games with each colour, from tests/referee/openings.fen,
every move checked by the referee (tests/referee/referee.js). A point written
N@M is chained: the engine at N plays the engine at M, and M's measured level
(an earlier point of the same run, or one given with --known) carries over;
that is how levels below Stockfish's lowest UCI_Elo are measured.

Prints one line per point and a table: games, wins/draws/losses, score, the
Elo difference with its 95 % interval (from the games' own spread), and the
level measured on Stockfish's scale.

  tools/calibrate_strength.py --points 1400,1600,1800,2000 --games 40
  tools/calibrate_strength.py --points 1400,1200@1400 --level "level 40 0:10 0"
  tools/calibrate_strength.py --known 1400=1429 --points 1200@1400,1000@1200 --games 200
"""
import argparse
import json
import math
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFEREE = os.path.join(ROOT, "tests", "referee", "referee.js")
GAME_LINE = re.compile(r"^game \d+ \((white|black),.*?\): (.*?) after \d+ plies")


def elo_of(score):
    """Elo difference of a score fraction, capped at +-800 for 0 and 1."""
    if score <= 0.0:
        return -800.0
    if score >= 1.0:
        return 800.0
    return max(-800.0, min(800.0, -400.0 * math.log10(1.0 / score - 1.0)))


def interval(scores):
    """The Elo difference and its 95 % interval from per-game scores."""
    n = len(scores)
    mean = sum(scores) / n
    var = sum((s - mean) ** 2 for s in scores) / n
    half = 1.96 * math.sqrt(var / n)
    return elo_of(mean), elo_of(mean - half), elo_of(mean + half)


def game_score(colour, result):
    """The engine's score in a game line of the referee ('white mates', ...)."""
    if result.endswith("mates"):
        return 1.0 if result.startswith(colour) else 0.0
    return 0.5


def play_point(args, elo, against, tag):
    """Runs the referee for one point; returns the engine's per-game scores."""
    cmd = ["node", REFEREE, "--protocol", "uci", "--tamsin", args.tamsin,
           "--opponent", "tamsin" if against is not None else "stockfish",
           "--stockfish", args.stockfish,
           "--opponent-elo", str(against if against is not None else elo),
           "--tamsin-options", f"UCI_LimitStrength=true,UCI_Elo={elo}",
           "--levels", args.level, "--games", str(args.games), "--jobs", str(args.jobs),
           "--max-moves", str(args.max_moves)]
    log_path = os.path.join(args.log_dir, f"point-{tag}.log")
    scores, faults, summary = [], 0, None
    with open(log_path, "w", encoding="utf-8") as log:
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=ROOT)
        for line in proc.stdout:
            log.write(line)
            log.flush()
            m = GAME_LINE.match(line)
            if m:
                scores.append(game_score(m.group(1), m.group(2)))
                if "FAULT" in line:
                    faults += 1
            if line.startswith("summary "):
                summary = json.loads(line[len("summary "):])
        proc.wait()
    return scores, faults, summary, log_path


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tamsin", default=os.path.join(ROOT, "build", "release", "tamsin"))
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--points", default="1400,1600,1800,2000",
                    help="set points, N or N@M (the engine at N against the engine at M)")
    ap.add_argument("--games", type=int, default=40, help="games a point (even: both colours of each opening)")
    ap.add_argument("--jobs", type=int, default=4, help="games at once")
    ap.add_argument("--level", default="level 40 0:30 0", help="time control: M moves in S seconds (+ I a move)")
    ap.add_argument("--max-moves", type=int, default=150, help="moves each before a game counts as drawn")
    ap.add_argument("--known", default="",
                    help="levels measured in an earlier run, N=LEVEL,..., for chained points to start from")
    ap.add_argument("--log-dir", default=None, help="where the referee's output is kept (default: a new folder in /tmp)")
    args = ap.parse_args()
    args.tamsin = os.path.abspath(args.tamsin)
    if args.log_dir is None:
        args.log_dir = f"/tmp/tamsin-calibration-{time.strftime('%Y%m%d-%H%M%S')}"
    os.makedirs(args.log_dir, exist_ok=True)
    print(f"# {args.level}, {args.games} games a point, {args.jobs} at once; logs in {args.log_dir}", flush=True)

    measured = {int(k): float(v) for k, v in (kv.split("=") for kv in args.known.split(",") if kv)}
    rows = []
    for point in args.points.split(","):
        point = point.strip()
        elo_text, _, against_text = point.partition("@")
        elo = int(elo_text)
        against = int(against_text) if against_text else None
        if against is not None and against not in measured:
            sys.exit(f"{point}: measure {against} first (earlier in --points, or --known)")
        started = time.time()
        scores, faults, summary, log_path = play_point(args, elo, against, point.replace("@", "-vs-"))
        if not scores:
            sys.exit(f"{point}: no games finished (see {log_path})")
        diff, low, high = interval(scores)
        base = measured[against] if against is not None else float(elo)
        level = base + diff
        measured[elo] = level
        wins, losses = scores.count(1.0), scores.count(0.0)
        draws = len(scores) - wins - losses
        opponent = f"Tamsin {against}" if against is not None else f"Stockfish {elo}"
        row = (point, opponent, len(scores), f"{wins}-{draws}-{losses}", sum(scores) / len(scores),
               diff, low, high, level, faults, summary)
        rows.append(row)
        print(f"{point}: vs {opponent}, {len(scores)} games, +{wins} ={draws} -{losses}, "
              f"score {100 * row[4]:.1f} %, Elo {diff:+.0f} [{low:+.0f}, {high:+.0f}], level {level:.0f}, "
              f"faults {faults}, {time.time() - started:.0f} s", flush=True)

    print()
    print("| set point | opponent | games | +/=/- | score | Elo difference (95 % interval) | measured level |")
    print("|---|---|---|---|---|---|---|")
    for point, opponent, n, wdl, score, diff, low, high, level, _, _ in rows:
        print(f"| {point} | {opponent} | {n} | {wdl} | {100 * score:.1f} % | {diff:+.0f} ({low:+.0f} to {high:+.0f}) "
              f"| {level:.0f} |")
    bad = sum(r[9] for r in rows)
    if bad:
        print(f"\n{bad} games had faults (illegal move, crash, hang, time loss, false claim): see the logs")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
