#!/usr/bin/env bash
# Packs the Windows release archive: tamsin.exe, both opening books, the README
# and the notes on adding the engine to a GUI, in one folder "tamsin".
#   scripts/windows-zip.sh build/windows/tamsin.exe build/tamsin-windows.zip
set -euo pipefail
exe="$1"
zip_path="$(realpath -m "$2")"
root="$(cd "$(dirname "$0")/.." && pwd)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/tamsin"
cp "$exe" "$root/data/tamsbook.w" "$root/data/tamsbook.b" "$stage/tamsin/"
# Text files with CR LF line ends, for any Windows editor.
sed 's/$/\r/' "$root/README.md" >"$stage/tamsin/README.txt"
sed 's/$/\r/' "$root/doc/windows-gui.txt" >"$stage/tamsin/ADDING-TO-A-GUI.txt"
rm -f "$zip_path"
(cd "$stage" && zip -q -r -X "$zip_path" tamsin)
echo "$zip_path"
