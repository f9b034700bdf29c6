#!/usr/bin/env bash
# Runs each make target named on the command line in turn (every one, even
# after a failure), then prints one verdict line naming each stage and its
# result; the exit status is 1 when any stage failed.
#   scripts/test-stages.sh test-release test-sanitize fuzz-short
set -uo pipefail
make_cmd="${MAKE:-make}"
verdict=()
status=0
for stage in "$@"; do
  if "$make_cmd" --no-print-directory "$stage"; then
    verdict+=("$stage passed")
  else
    verdict+=("$stage FAILED")
    status=1
  fi
done
joined="$(printf '%s, ' "${verdict[@]}")"
if [ "$status" -eq 0 ]; then
  echo "make test: all stages passed (${joined%, })"
else
  echo "make test: FAILED (${joined%, })"
fi
exit "$status"
