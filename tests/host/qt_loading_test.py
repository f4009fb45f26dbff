#!/usr/bin/env python3
"""Qt is mapped only by the modes that show Qt's windows.

The program loads its Qt side (libnupe-qt.so) from beside itself on first
need. For each case the program runs for a moment, then its memory map is
read: the saver and the hosted modes must map no Qt library, the dialog
must. A program without its library beside it still runs the saver, and the
dialog says on stderr why it cannot open, whatever the library search path
holds.

Runs inside tests/support/run-test.sh with an Xvfb of its own.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

NUPE = os.path.join(os.environ["NUPE_BINARY_DIR"], "host", "nupe")
LIBRARY_DIR = os.path.join(os.environ["NUPE_BINARY_DIR"], "lib", "nupe")


def qt_libraries(pid):
    with open(f"/proc/{pid}/maps") as f:
        return sorted({line.split()[-1] for line in f if "libQt6" in line or "libnupe-qt" in line})


def run(program, args, env):
    """Runs until it shows (or ends); returns the Qt libraries it mapped, its
    exit code and stderr."""
    process = subprocess.Popen([program, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               env=env)
    deadline = time.monotonic() + 1.5
    mapped = []
    while process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.1)
        try:
            mapped = qt_libraries(process.pid)
        except FileNotFoundError:
            break
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        _, err = process.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        _, err = process.communicate()
        err += "\n(did not end within 10 s of SIGTERM)"
    return mapped, process.returncode, err


def main():
    alone = tempfile.mkdtemp(prefix="nupe-alone.")
    shutil.copy2(NUPE, alone)
    lonely = os.path.join(alone, "nupe")
    # The search path names the real library: it must not be taken from there.
    env = dict(os.environ, LD_LIBRARY_PATH=LIBRARY_DIR)
    # program, arguments, maps Qt, text expected on stderr, exit code after
    # SIGTERM (a hosted run ends by the signal itself, as managers expect)
    cases = [
        (NUPE, ["/s"], False, "", 0),
        (NUPE, ["--root"], False, "", -signal.SIGTERM),
        (NUPE, ["/c"], True, "", 0),
        (lonely, ["/s"], False, "", 0),
        (lonely, ["/c"], False, "nupe cannot load its windows' library", 0),
    ]
    failures = 0
    for program, args, wants_qt, says, ends_with in cases:
        name = ("alone " if program == lonely else "") + " ".join(args)
        mapped, code, err = run(program, args, env if program == lonely else os.environ)
        problems = []
        if code != ends_with:
            problems.append(f"exit code {code}")
        if wants_qt and not any("libQt6Widgets" in path for path in mapped):
            problems.append("Qt's widgets are not mapped")
        if not wants_qt and mapped:
            problems.append("maps " + ", ".join(mapped))
        if says not in err:
            problems.append(f"stderr lacks {says!r}")
        if problems:
            failures += 1
            print(f"FAIL: {name}: {'; '.join(problems)}\n  stderr: {err.strip()}")
        else:
            print(f"ok: {name}" + (f" ({len(mapped)} Qt files mapped)" if mapped else ""))
    shutil.rmtree(alone)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
