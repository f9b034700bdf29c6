#!/usr/bin/env bash
# Installs what is missing: with "build" the Debian packages that building the
# engine needs; with "deb" also what building its Debian package needs; with
# "windows" the cross compiler and zip for tamsin.exe and its archive; with
# "test" (the default) also what the tests need, and the referee's pinned npm
# packages (tests/referee/package-lock.json). The Windows cross compiler and
# wine are optional for "test": where they cannot be installed, the tests of
# tamsin.exe are left out.
set -euo pipefail
mode="${1:-test}"
packages=(cmake g++ make python3)
optional=()
windows_packages=(g++-mingw-w64-x86-64-posix)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev python3 nodejs npm fairymax clang libclang-rt-14-dev time dpkg-dev groff-base pgn-extract)
  optional=("${windows_packages[@]}" wine wine64)
elif [ "$mode" = windows ]; then
  packages=(cmake make zip "${windows_packages[@]}")
fi
[ "$mode" = deb ] && packages+=(dpkg-dev)
missing() {
  local pkg
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || echo "$pkg"
  done
}
mapfile -t need < <(missing "${packages[@]}")
mapfile -t need_optional < <(missing "${optional[@]+"${optional[@]}"}")
# A node and npm from elsewhere (not the Debian packages) do as well.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for pkg in "${need[@]}"; do
    [ "$pkg" = nodejs ] || [ "$pkg" = npm ] || filtered+=("$pkg")
  done
  need=("${filtered[@]+"${filtered[@]}"}")
fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#need[@]} -gt 0 ] || [ ${#need_optional[@]} -gt 0 ]; then
  apt-get update -qq
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  apt-get install -y -qq "${need[@]}"
fi
if [ ${#need_optional[@]} -gt 0 ]; then
  echo "installing: ${need_optional[*]}"
  apt-get install -y -qq --no-install-recommends "${need_optional[@]}" ||
    echo "could not install ${need_optional[*]}: the tests of tamsin.exe are left out"
fi
[ "$mode" = test ] || exit 0
referee="$(dirname "$0")/../tests/referee"
if [ ! -f "$referee/node_modules/chess.js/package.json" ]; then
  (cd "$referee" && npm ci --no-audit --no-fund --silent)
fi
