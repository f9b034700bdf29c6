#!/usr/bin/env python3
"""The engine as installed: "make install" (cmake --install) to a scratch
prefix and the files of the Debian package unpacked into a scratch root.

From another folder, in an empty working directory, the installed binary
answers from the installed books: no search runs before its move. An empty
installed book makes it search, so the installed folder comes before the build
tree's. An unpacked archive (the binary with the books beside it) works the
same way. --help and --version (-h, -v) answer with the licence notice and
exit, an installed copy listing only its installed book folder; other "-"
arguments end the program at once, printing nothing.

usage: install.py BINARY BUILD_DIR SOURCE_DIR CMAKE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

THINKING = re.compile(r"^\d+ -?\d+ \d+ \d+ ")
INSTALLED = ["bin/tamsin", "share/tamsin/tamsbook.w", "share/tamsin/tamsbook.b",
             "share/man/man6/tamsin.6", "share/games/plugins/xboard/tamsin.eng", "share/doc/tamsin/copyright"]
LICENCE = "GNU General Public License, version 3 or\nlater"


def first_move(binary, lines):
    """Runs the binary in a fresh empty folder; returns (searched, move line)."""
    with tempfile.TemporaryDirectory() as d:
        p = subprocess.run([binary], cwd=d, input="".join(l + "\n" for l in lines), capture_output=True,
                           text=True, timeout=120)
        assert p.returncode == 0, f"exit code {p.returncode}: {p.stderr}"
        out = p.stdout.splitlines()
        j = next((k for k, l in enumerate(out) if l.startswith("move ")), None)
        assert j is not None, f"no move: {out[-20:]}"
        return any(THINKING.match(l) for l in out[:j]), out[j]


def check_book_answers(binary, where):
    for lines in (["e2e4", "exit"], ["go", "exit"]):
        searched, move = first_move(binary, lines)
        assert not searched, f"{where}: searched instead of a book move after {lines[0]}"
        print(f"{where}: book answer to {lines[0]}: {move}")


def check_empty_book_searched(binary, book_folder, where):
    book = os.path.join(book_folder, "tamsbook.b")
    saved = book + ".saved"
    os.rename(book, saved)
    try:
        open(book, "w").close()
        searched, move = first_move(binary, ["level 0 0:02 0", "time 100", "e2e4", "exit"])
        assert searched, f"{where}: an empty book there was passed over ({move} from another book)"
    finally:
        os.replace(saved, book)


def check_options(binary, data_folder, source=None):
    """The answers to --version and --help (and their short forms); with
    `source`, the folder of the source tree's books must not be listed."""
    run = lambda arg: subprocess.run([binary, arg], input="e2e4\n", capture_output=True, text=True, timeout=10)
    v = run("--version")
    assert v.returncode == 0 and re.match(r"Tamsin v\S.* \d+\.\d+\n", v.stdout), v
    assert LICENCE in v.stdout, f"--version gives no licence:\n{v.stdout}"
    h = run("--help")
    assert h.returncode == 0 and h.stdout.startswith("Usage: tamsin"), h
    for word in ("--board", "--help", "--version", "UCI", LICENCE, data_folder):
        assert word in h.stdout, f"--help does not mention {word}:\n{h.stdout}"
    if source is not None:
        assert os.path.join(source, "data") not in h.stdout, f"--help lists the source tree's books:\n{h.stdout}"
    assert run("-v").stdout == v.stdout and run("-h").stdout == h.stdout, "-v / -h do not answer as --version / --help"
    for arg in ("-", "-x", "--bogus", "-help"):
        r = run(arg)
        assert r.returncode == 0 and r.stdout == "" and r.stderr == "", (arg, r)
    print(f"options: {v.stdout.strip()}; --help lists {data_folder}")


def main():
    binary, build, source, cmake = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        # Installing adds files and removes none.
        os.makedirs(os.path.join(prefix, "share/tamsin"))
        keep = os.path.join(prefix, "share/tamsin/notes.txt")
        with open(keep, "w") as f:
            f.write("mine\n")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        for name in INSTALLED:
            assert os.path.isfile(os.path.join(prefix, name)), f"not installed: {name}"
        assert open(keep).read() == "mine\n", "the install changed a file it does not own"
        assert os.access(os.path.join(prefix, "bin/tamsin"), os.X_OK)
        with open(os.path.join(prefix, "share/games/plugins/xboard/tamsin.eng")) as f:
            assert f.read().splitlines()[:3] == ["plugin spec 0.0", "tamsin", "chess"]
        if shutil.which("groff"):
            g = subprocess.run(["groff", "-man", "-ww", "-z", os.path.join(prefix, "share/man/man6/tamsin.6")],
                               capture_output=True, text=True)
            assert g.returncode == 0 and g.stderr == "", g.stderr
        installed = os.path.join(prefix, "bin/tamsin")
        check_book_answers(installed, "installed")
        check_empty_book_searched(installed, os.path.join(prefix, "share/tamsin"), "installed")
        check_options(installed, os.path.join(prefix, "share/tamsin"), source)

        archive = os.path.join(scratch, "tamsin-archive")
        os.makedirs(archive)
        shutil.copy2(binary, archive)
        for name in ("tamsbook.w", "tamsbook.b"):
            shutil.copy(os.path.join(source, "data", name), archive)
        check_book_answers(os.path.join(archive, "tamsin"), "unpacked archive")
        check_empty_book_searched(os.path.join(archive, "tamsin"), archive, "unpacked archive")

        made = subprocess.run(["bash", os.path.join(source, "scripts/make-deb.sh"), build, scratch],
                              check=True, capture_output=True, text=True)
        deb = made.stdout.strip().splitlines()[-1]
        depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True, capture_output=True,
                                 text=True).stdout
        assert re.search(r"\blibc6 \(>= ", depends), f"dependencies not declared: {depends!r}"
        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        for name in INSTALLED:
            name = name + ".gz" if name.endswith(".6") else name
            assert os.path.isfile(os.path.join(root, "usr", name)), f"not in the package: {name}"
        check_book_answers(os.path.join(root, "usr/bin/tamsin"), "package")
        check_options(os.path.join(root, "usr/bin/tamsin"), os.path.join(root, "usr/share/tamsin"), source)
        with open(os.path.join(root, "usr/share/doc/tamsin/copyright")) as f:
            assert "License: GPL-3+" in f.read(), "the package's copyright file names no licence"
        print(f"package {os.path.basename(deb)}: Depends: {depends.strip()}")
    print("installation: all checks passed")


if __name__ == "__main__":
    main()
