#!/usr/bin/env bash
# Installs what is missing: with "build" the Debian packages that building the
# engine needs; with "deb" also what building its Debian package needs; with
# "test" (the default) also what the tests need, and the referee's pinned npm
# packages (tests/referee/package-lock.json).
set -euo pipefail
mode="${1:-test}"
packages=(cmake g++ make python3)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev python3 nodejs npm fairymax clang libclang-rt-14-dev time dpkg-dev groff-base)
fi
[ "$mode" = deb ] && packages+=(dpkg-dev)
need=()
for pkg in "${packages[@]}"; do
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
[ "$mode" = test ] || exit 0
referee="$(dirname "$0")/../tests/referee"
if [ ! -f "$referee/node_modules/chess.js/package.json" ]; then
  (cd "$referee" && npm ci --no-audit --no-fund --silent)
fi
