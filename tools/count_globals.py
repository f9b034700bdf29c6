#!/usr/bin/env python3
"""Counts the mutable variables of static storage in a build's object files.

    tools/count_globals.py BUILD_DIR [--list]

Reads the symbol table (objdump -t) of every object file of the engine
library and the program entry that BUILD_DIR's compile_commands.json names
(CMake's tamsin_lib and tamsin targets) and counts the data
objects in the writable sections (.bss, .data and their thread-local kin;
not .data.rel.ro, which holds constants), by source folder under src/.
Namespace-scope variables, anonymous-namespace ones and function-local
statics all count: each is state that outlives a call. Guard variables of
function-local statics and the runtime's own symbols are left out. With
--list every symbol is printed under its folder.
"""

import collections
import json
import os
import re
import shlex
import subprocess
import sys


def objects(build):
    """The object files of the engine library and the program entry that the
    build's compile commands name (stale objects of removed files left out)."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    for entry in commands:
        words = shlex.split(entry.get("command", ""))
        if "-o" not in words:
            continue
        out = words[words.index("-o") + 1]
        for sub in ("CMakeFiles/tamsin_lib.dir", "CMakeFiles/tamsin.dir"):
            if out.startswith(sub + "/"):
                yield os.path.join(build, sub), os.path.join(entry.get("directory", build), out)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    listing = "--list" in sys.argv[2:]
    by_dir = collections.defaultdict(set)
    for top, path in objects(build):
        rel = os.path.relpath(path, top)  # src/core/board.cpp.o
        parts = rel.split(os.sep)
        folder = parts[1] if len(parts) > 2 and parts[0] == "src" else parts[-1].split(".")[0]
        out = subprocess.run(["objdump", "-t", "-C", path], check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            # "0000000000000000 g     O .bss\t0000000000000240 tamsin::board"
            m = re.match(r"^[0-9a-f]+ .{7} (\S+)\t[0-9a-f]+ (.*)$", line)
            if not m:
                continue
            section, name = m.group(1), m.group(2).strip()
            # Writable data only: .data.rel.ro holds constants that point at
            # other constants (tables of texts), .rodata the rest.
            if not section.startswith((".bss", ".data", ".tbss", ".tdata")) or section.startswith(".data.rel.ro"):
                continue
            if " O " not in line[:30]:
                continue
            if name.startswith(("guard variable", "__", "_GLOBAL_", ".")) or "typeinfo" in name \
                    or name.startswith("vtable"):
                continue
            # Symbols defined in a header (inline variables) appear in each
            # object that uses them; the set keeps one.
            by_dir[folder].add(name)
    total = 0
    for folder in sorted(by_dir):
        names = sorted(by_dir[folder])
        total += len(names)
        print(f"{folder:10s} {len(names)}")
        if listing:
            for n in names:
                print("    " + n)
    print(f"{'total':10s} {total}")


if __name__ == "__main__":
    main()
