#!/usr/bin/env python3
"""SIGTERM at random moments of the saver's first second.

Each run starts `nupe /s`, waits until the program has taken SIGTERM over
(its handler shows in /proc: before that no program can catch the signal;
the dynamic loader is still mapping the libraries), then sends SIGTERM at a
random moment of the next second: during the display set-up, its message
processing, the first frames. Every run must end with exit code 0 and no
sanitizer finding, leave the settings file byte for byte and the instance
marker free for the next start.

  early_end_test.py [RUNS [SEED]]     (10 runs by default)

Runs inside tests/support/run-test.sh with an Xvfb of its own.
"""
import fcntl
import os
import random
import signal
import subprocess
import sys
import time

NUPE = os.path.join(os.environ["NUPE_BINARY_DIR"], "host", "nupe")
HIVE = os.environ["NUPE_REGISTRY"]
MARKER = os.path.join(os.environ["NUPE_MARKER_DIR"], "Scr.lock")
SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def default_signals():
    for s in SIGNALS:
        signal.signal(s, signal.SIG_DFL)


def catches_sigterm(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return int(line.split()[1], 16) & (1 << (signal.SIGTERM - 1)) != 0
    except FileNotFoundError:
        pass
    return False


def marker_free():
    try:
        with open(MARKER, "a") as f:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            fcntl.flock(f, fcntl.LOCK_UN)
        return True
    except FileNotFoundError:
        return True
    except OSError:
        return False


def main(argv):
    runs = int(argv[1]) if len(argv) > 1 else 10
    seed = int(argv[2]) if len(argv) > 2 else random.randrange(1 << 30)
    chance = random.Random(seed)
    print(f"{runs} runs, seed {seed}", flush=True)
    with open(HIVE, "w") as f:
        f.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"Count"="200"\n"Desktop"="1"\n')
    with open(HIVE, "rb") as f:
        before = f.read()

    failures = 0
    delays = []
    for run in range(runs):
        delay = chance.random()
        process = subprocess.Popen([NUPE, "/s"], preexec_fn=default_signals, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        started = time.monotonic()
        while not catches_sigterm(process.pid) and process.poll() is None:
            time.sleep(0.0005)
        caught = time.monotonic()
        time.sleep(max(0.0, caught + delay - time.monotonic()))
        process.send_signal(signal.SIGTERM)
        try:
            code = process.wait(20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            code = "none: still running 20 s after SIGTERM"
        err = process.stderr.read()
        problems = []
        if code != 0:
            problems.append(f"exit code {code}")
        if "Sanitizer" in err or "runtime error" in err:
            problems.append("a sanitizer spoke:\n" + err)
        with open(HIVE, "rb") as f:
            if f.read() != before:
                problems.append("the settings file changed")
        if not marker_free():
            problems.append("the marker is still held")
        delays.append(delay)
        status = "ok" if not problems else "FAIL"
        print(f"{status}: run {run + 1}: SIGTERM {delay * 1000:.0f} ms after the handler was in place "
              f"({(caught - started) * 1000:.0f} ms after the start): " + ("; ".join(problems) or "exit code 0"),
              flush=True)
        failures += bool(problems)
    early = sum(1 for d in delays if d < 0.2)
    print(f"{runs - failures} of {runs} runs clean, {early} of them signalled in the first 0.2 s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
