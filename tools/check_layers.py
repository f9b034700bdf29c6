#!/usr/bin/env python3
"""Fails when a source file under src/ includes a header of a folder its own
folder may not reach: layers point down. A lower layer that must reach up
calls a hook the upper layer installs.

    check_layers.py [SRC_DIR]   (default: the src folder next to tools/)
"""
import os
import re
import sys

# Folder -> folders its files may include (besides their own folder and the
# standard library). core and io are the ground floor, the rules beside
# them read numbers with io's reader; the book sits on core and rules (the
# .bin book reads plain-board positions); then movegen, eval, search, the
# engine seam and the front ends.
ALLOWED = {
    "core": set(),
    "rules": {"io"},
    "io": set(),
    "book": {"core", "io", "rules"},
    "movegen": {"core", "io"},
    "eval": {"core", "io", "movegen"},
    "search": {"core", "io", "book", "movegen", "eval"},
    "engine": {"core", "io", "rules", "book", "movegen", "eval", "search"},
    # The console and the old xboard subset: the engine's own front end.
    "console": {"core", "io", "rules", "book", "movegen", "eval", "search", "engine"},
    # Protocol front ends talk to the engine through the seam only.
    "uci": {"engine", "rules", "io"},
    "xboard": {"engine", "rules", "io"},
    # Program entry (src/main.cpp).
    "": {"console", "uci", "xboard", "engine", "io"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(rel_path):
    parts = rel_path.split("/")
    return parts[0] if len(parts) > 1 else ""


def check(src_dir):
    faults = []
    for dirpath, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            here = folder_of(rel)
            if here not in ALLOWED:
                faults.append(f"{rel}: folder '{here}' has no row in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = folder_of(m.group(1))
                    if target == "" and not os.path.exists(os.path.join(dirpath, m.group(1))):
                        faults.append(f"{rel}:{number}: includes \"{m.group(1)}\", which names no folder")
                    elif target != "" and target != here and target not in ALLOWED[here]:
                        faults.append(f"{rel}:{number}: {here} includes {m.group(1)} ({target} is not below {here or 'src'})")
    return faults


def main(argv):
    src_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(src_dir):
        print(f"no source folder {src_dir}", file=sys.stderr)
        return 2
    faults = check(src_dir)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check failed: includes that run up a layer (see ALLOWED in {os.path.basename(__file__)})")
        return 1
    print("layer check: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
