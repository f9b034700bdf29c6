#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang++ (address and
# undefined-behaviour sanitizers) into build/fuzz and runs each for a bounded
# time on its corpus (tests/fuzz/corpus/<target>).
#   scripts/fuzz.sh            30 seconds a target
#   scripts/fuzz.sh 600        ten minutes a target, by hand
# New inputs that widen the coverage are written to build/fuzz/corpus-<target>;
# copy any that found something into tests/fuzz/corpus/<target>.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out/obj"
CXX="${CXX_FUZZ:-clang++}"
# The fuzz targets read books from their own working directory only: no data directory.
fuzz_flags() {
  flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
         -I"$root/src" -I"$root/tests/fuzz")
}
fuzz_flags
objs=()
stale=()
for src in "$root"/src/*/*.cpp; do
  case "$src" in *_windows.cpp) continue ;; esac  # the Windows build's system layer
  obj="$out/obj/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o"
  objs+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/src" -name '*.h' -newer "$obj" -print -quit)" ]; then
    stale+=("$src")
  fi
done
compile_one() {
  local src="$1" obj
  fuzz_flags
  obj="$out/obj/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o"
  "$CXX" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
}
export -f compile_one fuzz_flags
export CXX out root
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\0' "${stale[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c 'compile_one "$1"' _ {}
fi
targets=(lines files xboard uci)
for target in "${targets[@]}"; do
  "$CXX" "${flags[@]}" -fsanitize=fuzzer "$root/tests/fuzz/fuzz_$target.cc" "${objs[@]}" -o "$out/fuzz_$target"
  mkdir -p "$out/corpus-$target"
done
# The targets run side by side, as many at once as there are cores, each for
# the whole time given.
run_one() {
  local target="$1"
  cd "$out" && ./"fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$out/" -max_len=200000 -timeout=10 \
      -rss_limit_mb=1024 -print_final_stats=0 "$out/corpus-$target" "$root/tests/fuzz/corpus/$target" \
      2>"fuzz_$target.log"
  echo $? >"$out/fuzz_$target.status"
}
export -f run_one
export seconds
rm -f "$out"/fuzz_*.status
printf '%s\0' "${targets[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {}
status=0
for target in "${targets[@]}"; do
  if [ "$(cat "$out/fuzz_$target.status" 2>/dev/null)" != 0 ]; then
    status=1
    echo "fuzz_$target found a fault: see $out/fuzz_$target.log"
    tail -40 "$out/fuzz_$target.log"
  fi
  tail -1 "$out/fuzz_$target.log"
done
exit $status
