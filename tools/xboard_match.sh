#!/usr/bin/env bash
# A short match inside the real xboard GUI, in a virtual display (Xvfb):
# Tamsin, speaking protocol 2, against Fairy-Max, each game from a FEN of
# tests/referee/openings.fen (each position twice, colours swapped), with the
# GUI's claim testing, legality testing and flag calling on. Prints every
# game's result and how it ended from the PGN xboard saves, then the score,
# and fails when a game ended by an illegal move, a false claim or a loss on
# time of Tamsin, or when a game is missing.
#
#   tools/xboard_match.sh [BINARY] [GAMES]
#   TC="-mps 40 -tc 0:30" PONDER=true tools/xboard_match.sh build/release/tamsin 8
#   PROTOCOL=1 tools/xboard_match.sh build/release/tamsin 2
#   CORES=4 tools/xboard_match.sh build/release/tamsin 2   (xboard's -smpCores: "cores 4")
#
# PROTOCOL=1 makes xboard speak protocol 1 to Tamsin (the old subset, as
# before protocol 2 existed): every game starts from the initial position
# (the old subset sets up no FEN), and the match also fails when the
# engine's folder holds no chess.txt at the end (xboard ends a protocol-1
# engine with quit, SIGINT and SIGTERM at once).
#
# Needs the Debian packages xboard, xvfb and fairymax. The PGN, the GUI's
# protocol log and the engines' working directories stay in the directory
# printed at the start.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$root/build/release/tamsin}")"
games="${2:-6}"
tc="${TC:--mps 40 -tc 0:30}"
ponder="${PONDER:-false}"
protocol="${PROTOCOL:-2}"
cores="${CORES:-1}"
xboard_bin="$(command -v xboard || echo /usr/games/xboard)"
# OPPONENT=hoichess plays HoiChess instead of Fairy-Max.
opponent="${OPPONENT:-fairymax}"
fairymax_bin="$(command -v "$opponent" || echo "/usr/games/$opponent")"
for p in "$binary" "$xboard_bin" "$fairymax_bin" "$(command -v Xvfb || echo /usr/bin/Xvfb)"; do
  [ -x "$p" ] || { echo "missing $p (apt-get install xboard xvfb fairymax)" >&2; exit 2; }
done

work="$(mktemp -d /tmp/tamsin-xboard-match-XXXXXX)"
echo "match directory: $work"
mkdir -p "$work/tamsin" "$work/fairymax" "$work/home"
grep -v '^#' "$root/tests/referee/openings.fen" | grep -v '^[[:space:]]*$' > "$work/openings.fen"
positions=(-loadPositionFile "$work/openings.fen" -loadPositionIndex -2)
[ "$protocol" = 1 ] && positions=()

# A display number nobody uses.
display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 2; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# shellcheck disable=SC2086  # $tc holds several options
HOME="$work/home" DISPLAY=":$display" timeout $((games * 600 + 60)) "$xboard_bin" \
  -fcp "$binary" -fd "$work/tamsin" -fn Tamsin -firstProtocolVersion "$protocol" \
  -scp "$fairymax_bin" -sd "$work/fairymax" -sn "$opponent" \
  -matchGames "$games" "${positions[@]}" \
  -saveGameFile "$work/match.pgn" $tc -ponderNextMove "$ponder" -smpCores "$cores" \
  -testLegality true -testClaims true -autoCallFlag true \
  -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
  -debugMode true -nameOfDebugFile "$work/xboard.debug" >"$work/xboard.log" 2>&1 || true

[ -f "$work/match.pgn" ] || { echo "xboard saved no games (see $work/xboard.log)"; exit 1; }
if [ "$protocol" = 1 ]; then
  if [ -s "$work/tamsin/chess.txt" ]; then
    echo "chess.txt written in the engine's folder:"; sed 's/^/  /' "$work/tamsin/chess.txt"
  else
    echo "FAULT no chess.txt in the engine's folder $work/tamsin"; exit 1
  fi
fi
python3 - "$work/match.pgn" "$games" <<'EOF'
import re
import sys

text = open(sys.argv[1], encoding="latin-1").read()
games = [g for g in re.split(r"\n(?=\[Event )", text) if g.strip()]
score = 0.0
faults = []
for i, g in enumerate(games, 1):
    tag = dict(re.findall(r'^\[(\w+) "(.*)"\]$', g, re.M))
    result = tag.get("Result", "?")
    # How the game ended: the comment before the result at the end of the moves.
    ending = re.findall(r"\{([^}]*)\}\s*(?:1-0|0-1|1/2-1/2|\*)\s*$", g)
    why = ending[-1] if ending else ""
    white = tag.get("White", "")
    tamsin_white = white.startswith("Tamsin")
    points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(result)
    if points is not None:
        score += points if tamsin_white else 1 - points
    lost = points is not None and (points == 0.0 if tamsin_white else points == 1.0)
    if lost and re.search(r"illegal|false|time|forfeit|crash|exit|disconnect", why, re.I):
        faults.append(f"game {i}: {why}")
    print(f"game {i}: {white} - {tag.get('Black', '')} {result} {{{why}}} FEN {tag.get('FEN', '-')}")
want = int(sys.argv[2])
if len(games) != want:
    faults.append(f"{len(games)} games saved, {want} played")
print(f"Tamsin scores {score:g} of {len(games)}; faults: {len(faults)}")
for f in faults:
    print("FAULT " + f)
sys.exit(1 if faults else 0)
EOF
