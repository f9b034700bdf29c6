#!/usr/bin/env bash
# Builds the Debian package of an already built tree:
#   scripts/make-deb.sh BUILD_DIR OUT_DIR   ->  OUT_DIR/tamsin_<version>_<arch>.deb
# The package holds what "make install" installs under /usr, with the manual
# page compressed; its library dependencies come from dpkg-shlibdeps.
set -euo pipefail
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
root_dir="$(cd "$(dirname "$0")/.." && pwd)"
umask 022

version="$(sed -n 's/.*kVersionText = "\(.*\)";.*/\1/p' "$root_dir/src/core/version.h" | awk '{print $NF}')"
arch="$(dpkg --print-architecture)"
[ -n "$version" ] || { echo "make-deb: no version in src/core/version.h" >&2; exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
pkg="$stage/pkg"
DESTDIR="$pkg" cmake --install "$build" --prefix /usr --strip >/dev/null
gzip -9n "$pkg/usr/share/man/man6/tamsin.6"

# dpkg-shlibdeps reads a source package's control file from the working directory.
mkdir -p "$stage/src/debian"
printf 'Source: tamsin\n\nPackage: tamsin\nArchitecture: any\n' >"$stage/src/debian/control"
depends="$(cd "$stage/src" && dpkg-shlibdeps -O "$pkg/usr/bin/tamsin" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "make-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$pkg/DEBIAN"
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: tamsin
Version: $version
Architecture: $arch
Maintainer: ${DEB_MAINTAINER:-Tamsin developers <tamsin@localhost>}
Installed-Size: $(du -sk "$pkg/usr" | cut -f1)
Depends: $depends
Suggests: xboard
Section: games
Priority: optional
Description: chess engine for the console, xboard-family and UCI GUIs
 Tamsin plays chess against a person at the console, or against a GUI or
 tournament manager over standard input and output in the xboard protocol
 (the old subset and protocol 2) or in UCI, with its own opening books and
 a learning file.
CONTROL
deb="$out/tamsin_${version}_${arch}.deb"
dpkg-deb --root-owner-group --build "$pkg" "$deb" >/dev/null
echo "$deb"
