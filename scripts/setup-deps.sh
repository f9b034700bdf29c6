#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# and the referee's pinned npm packages (tests/referee/package-lock.json).
set -euo pipefail
need=()
for pkg in cmake g++ make libgtest-dev python3 nodejs npm fairymax clang time; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
# A node and npm from elsewhere (not the Debian packages) do as well.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for pkg in "${need[@]}"; do
    [ "$pkg" = nodejs ] || [ "$pkg" = npm ] || filtered+=("$pkg")
  done
  need=("${filtered[@]+"${filtered[@]}"}")
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}"
fi
referee="$(dirname "$0")/../tests/referee"
if [ ! -f "$referee/node_modules/chess.js/package.json" ]; then
  (cd "$referee" && npm ci --no-audit --no-fund --silent)
fi
