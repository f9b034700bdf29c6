#!/usr/bin/env bash
# Reproduces the figures of the "Performance" section of doc/performance.md on this
# machine: the benchmark's nodes per second, start-up and "new" times, and the
# peak resident memory of whole refereed games (the engine run under
# /usr/bin/time -v). Builds the Release engine first.
#   tools/perf_figures.sh [games]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
games="${1:-4}"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTAMSIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
echo "== bench (three runs)"
for _ in 1 2 3; do "$root/build/release/bench" | tail -1; done
echo "== start-up and new"
python3 "$root/tools/startup_timer.py" "$root/build/release/tamsin" 50
echo "== peak resident memory of whole games"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/tamsin" <<WRAP
#!/usr/bin/env bash
exec /usr/bin/time -v -o "$work/rss.\$\$" "$root/build/release/tamsin"
WRAP
chmod +x "$work/tamsin"
node "$root/tests/referee/referee.js" --tamsin "$work/tamsin" --games "$games" --levels "level 40 0:20 0" --max-moves 200 | tail -1
for f in "$work"/rss.*; do
  grep "Maximum resident set size" "$f"
done | sort -t: -k2 -n | tail -1 | sed 's/^\s*/largest /'
