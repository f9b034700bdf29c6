#!/usr/bin/env python3
"""Runs a test command against a ThreadSanitizer build and fails when the
sanitizer reported anything, even where the command cannot see it (an engine
whose standard error the test discards).

    under_tsan.py COMMAND [ARGS...]

The reports go to files in a scratch folder (TSAN_OPTIONS log_path); each
one found afterwards is printed and makes the exit status 1. Otherwise the
command's own exit status is passed on.
"""
import glob
import os
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        env["TSAN_OPTIONS"] = f"halt_on_error=1:log_path={os.path.join(scratch, 'report')}"
        status = subprocess.run(sys.argv[1:], env=env).returncode
        reports = sorted(glob.glob(os.path.join(scratch, "report*")))
        for path in reports:
            with open(path, errors="replace") as f:
                sys.stdout.write(f.read())
        if reports:
            print(f"ThreadSanitizer reported {len(reports)} time(s)")
            return 1
        return status


if __name__ == "__main__":
    sys.exit(main())
