#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP end every mode as a closed window does.

Each mode is started, looked at until it shows what it shows, then sent one
of the three signals: it must end within a few seconds with exit code 0 (the
hosted mode, after cleaning up, by that signal, as managers expect),
say nothing of a sanitizer, leave the settings file byte for byte as it was
and leave the instance marker free for the next start.

  ending_test.py            every mode with every signal
  ending_test.py MODE...    only those (dialog password preview saver box hosted)

Runs inside tests/support/run-test.sh with an Xvfb of its own.
"""
import fcntl
import os
import signal
import subprocess
import sys
import time

NUPE = os.path.join(os.environ["NUPE_BINARY_DIR"], "host", "nupe")
TEST_HOST = os.path.join(os.environ["NUPE_BINARY_DIR"], "tests", "hosted", "hosted_test_window")
WORK = os.path.join(os.environ["NUPE_TEST_SANDBOX"], "work")
HIVE = os.environ["NUPE_REGISTRY"]
MARKER = os.path.join(os.environ["NUPE_MARKER_DIR"], "Scr.lock")
SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
# The sanitizer build starts slowly on a loaded machine.
READY_TIMEOUT = 60
END_TIMEOUT = 5

failures = 0


def fail(text):
    global failures
    failures += 1
    print("FAIL:", text, flush=True)


def default_signals():
    # A program started in the background of a script inherits SIGINT
    # ignored, and an ignored signal stays ignored: start it as a terminal or
    # a manager would, with all three at their defaults.
    for s in SIGNALS:
        signal.signal(s, signal.SIG_DFL)


def start(arguments, **extra):
    env = dict(os.environ, **extra)
    return subprocess.Popen([NUPE] + arguments, env=env, preexec_fn=default_signals,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def run(command):
    # Window names are matched as UTF-8 text only in a UTF-8 locale.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env).stdout


def visible(name):
    return run(["xdotool", "search", "--onlyvisible", "--name", name]).split()


def visible_class_name(name):
    return run(["xdotool", "search", "--onlyvisible", "--classname", name]).split()


def visible_class(name):
    return run(["xdotool", "search", "--onlyvisible", "--class", name]).split()


def wait_until(check, process, timeout=READY_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        if check():
            return True
        time.sleep(0.05)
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


def write_hive(values):
    lines = ["REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]"]
    lines += ['"%s"="%s"' % pair for pair in values.items()]
    with open(HIVE, "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(HIVE, "rb") as f:
        return f.read()


class Host:
    """A window for the preview to live in, or for a hosted run to draw in."""

    def __init__(self):
        self.process = subprocess.Popen([TEST_HOST, "320", "240", "10", "10"], stdout=subprocess.PIPE, text=True)
        self.id = int(self.process.stdout.readline(), 16)

    def close(self):
        self.process.kill()
        self.process.wait()


def ready_check(mode):
    if mode == "dialog":
        return lambda: visible("^設定$")
    if mode == "password":
        return lambda: visible("^ぬぺ$")
    if mode == "preview":
        return lambda: visible_class("^TForm3$")
    if mode == "box":
        return lambda: visible("^ERROR$")
    if mode == "hosted":
        # It makes no window of its own: give it a moment to draw.
        return lambda: time.sleep(1) is None
    # The saver: its window is up and some frames have gone by. (SDL writes
    # the window's old-style name in the start locale, so look for its class.)
    return lambda: visible_class_name("^nupe$") and time.sleep(0.5) is None


def mode_arguments(mode, host):
    return {"dialog": ["/c"], "password": ["/a"], "preview": ["/p", str(host.id) if host else "0"],
            "saver": ["/s"], "box": ["/s"], "hosted": ["--window-id", hex(host.id) if host else "0"]}[mode]


def mode_hive(mode):
    if mode == "box":
        # A mode no display lists: the display set-up fails with its box.
        return {"NowMode": "0", "D_Width": "123", "D_Height": "45", "Count": "20"}
    return {"Count": "20", "BackColor": "clNavy", "Speed": "3"}


def check_mode(mode, sig):
    name = f"{mode} {signal.Signals(sig).name}"
    before = write_hive(mode_hive(mode))
    host = Host() if mode in ("preview", "hosted") else None
    process = start(mode_arguments(mode, host))
    try:
        if not wait_until(ready_check(mode), process):
            fail(f"{name}: never showed its window (exit {process.poll()})")
            return
        sent = time.monotonic()
        process.send_signal(sig)
        try:
            code = process.wait(END_TIMEOUT)
        except subprocess.TimeoutExpired:
            fail(f"{name}: still running {END_TIMEOUT} s after the signal")
            return
        took = (time.monotonic() - sent) * 1000
        err = process.stderr.read()
        want = -sig if mode == "hosted" else 0
        if code != want:
            fail(f"{name}: exit code {code}, want {want}")
        if "Sanitizer" in err or "runtime error" in err:
            fail(f"{name}: a sanitizer spoke:\n{err}")
        with open(HIVE, "rb") as f:
            if f.read() != before:
                fail(f"{name}: the settings file changed")
        if not marker_free():
            fail(f"{name}: the marker is still held")
        print(f"ok: {name}: exit code {code} after {took:.0f} ms", flush=True)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        if host:
            host.close()


def main(argv):
    os.makedirs(WORK, exist_ok=True)
    modes = argv[1:] or ["dialog", "password", "preview", "saver", "box", "hosted"]
    for mode in modes:
        for sig in SIGNALS:
            check_mode(mode, sig)
    if failures:
        print(f"{failures} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
