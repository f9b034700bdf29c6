#!/usr/bin/env bash
# Rebuilds the opening books data/tamsbook.w and data/tamsbook.b from the ECO
# opening classification that Debian's pgn-extract package ships
# (apt-get install pgn-extract). Only needed to change the books; the engine's
# build uses the committed files.
#   tools/build_books.sh [--report]   (--report prints the upper book tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/books}
eco=${ECO_PGN:-/usr/share/pgn-extract/eco.pgn}
pgn_extract=$(command -v pgn-extract || echo /usr/games/pgn-extract)
[ -x "$pgn_extract" ] || { echo "pgn-extract not found (apt-get install pgn-extract)" >&2; exit 1; }
[ -r "$eco" ] || { echo "cannot read $eco" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAMSIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target book_builder >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# One line per classified opening, moves in coordinate notation, no tags.
"$pgn_extract" -Wuci --notags --nocomments --nonags --novars -w 5000 -s \
  -o "$tmp/eco_lines.txt" "$eco" 2>/dev/null
mkdir -p "$root/data"
"$build/book_builder" "$@" "$tmp/eco_lines.txt" "$root/data/tamsbook.w" "$root/data/tamsbook.b"
