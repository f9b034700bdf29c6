#!/bin/bash
# Manual proof of several lines in a GUI: xboard with the engine behind
# Debian's polyglot adapter (UCI, MultiPV 3) analyses a position in a virtual
# display, and a screenshot of the window is written.
#   tools/multipv_screenshot.sh BINARY OUT.png [SECONDS] [DISPLAY]
# Needs xboard, polyglot, Xvfb, xdotool and imagemagick (not a CI test).
set -eu
binary="$(readlink -f "$1")"
out="$(readlink -f "$2")"
seconds="${3:-15}"
disp="${4:-:87}"
work="$(mktemp -d /tmp/tamsin-multipv-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cat > "$work/engine.ini" <<INI
[PolyGlot]
EngineName = Tamsin
EngineCommand = $binary
EngineDir = $work
[Engine]
MultiPV = 3
OwnBook = false
Learning File = false
Game Record = false
INI
echo "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4" > "$work/position.fen"
mkdir -p "$work/home"
Xvfb "$disp" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
HOME="$work/home" DISPLAY="$disp" /usr/games/xboard -fcp "/usr/games/polyglot $work/engine.ini" -fd "$work" \
  -initialMode Analysis -showThinking true -size medium -engineOutputUp true -lpf "$work/position.fen" \
  -x 0 -y 0 -engineOutputX 540 -engineOutputY 0 -engineOutputW 730 -engineOutputH 420 >"$work/xboard.log" 2>&1 &
gui=$!
sleep 3
DISPLAY="$disp" xdotool key Escape 2>/dev/null || true  # the first-start tip
sleep "$seconds"
DISPLAY="$disp" import -window root "$work/screen.png"
convert "$work/screen.png" -crop 730x620+0+0 -colors 128 "$out"
kill "$gui"
sleep 1
kill "$xvfb"
