#!/usr/bin/env bash
# A short match of the engine in UCI mode, through the polyglot adapter (UCI
# to xboard), against Fairy-Max inside the xboard GUI on a virtual display,
# with flag calling and claim testing on. Prints the games' results and
# leaves the PGN in the printed directory.
#   tools/polyglot_match.sh [games] [binary] [time control]
#   CORES=4 tools/polyglot_match.sh ...   (xboard's -smpCores: polyglot sets Threads)
# Needs the Debian packages xboard, polyglot, fairymax and xvfb.
set -euo pipefail
games="${1:-2}"
bin="$(realpath "${2:-build/release/tamsin}")"
tc="${3:-0:30}"
dir="$(mktemp -d /tmp/tamsin-polyglot-XXXXXX)"
cd "$dir"
# xboard may stay open after the match (its closing message): it is ended
# once the last game is saved, or after the time limit.
setsid timeout $((games * 300 + 60)) xvfb-run -a /usr/games/xboard \
  -fcp "/usr/games/polyglot -noini -ec $bin -ed $dir -log true -lf $dir/polyglot.log" -fd "$dir" \
  -scp /usr/games/fairymax -sd "$dir" \
  -mg "$games" -tc "$tc" -inc 0 -xponder -smpCores "${CORES:-1}" -autoCallFlag true -testClaims true -popupExitMessage false \
  -sgf "$dir/match.pgn" -debug -nameOfDebugFile "$dir/xboard.debug" >/dev/null 2>&1 &
gui=$!
while kill -0 "$gui" 2>/dev/null; do
  saved=$(grep -c '^\[Result ' "$dir/match.pgn" 2>/dev/null || true)
  if [ "${saved:-0}" -ge "$games" ]; then
    sleep 2
    kill -- -"$gui" 2>/dev/null || true
    break
  fi
  sleep 2
done
wait "$gui" 2>/dev/null || true
echo "directory: $dir"
grep -E '^\[(White|Black|Result) ' "$dir/match.pgn" 2>/dev/null || echo "no games saved"
grep -h -o -E '\{[^}]*\} *(1-0|0-1|1\/2-1\/2|\*)$' "$dir/match.pgn" 2>/dev/null || true
