#!/usr/bin/env python3
"""The real saver's whole-process figures on a private Xvfb at 1920 x 1080:
the time from start to the first frame on the screen, the CPU it takes per
second at the default settings, and its peak memory.

  bench/saver_figures.py BUILD_DIR [--count N] [--speed S] [--seconds T]

The first frame is seen when the root window's top-left pixel turns to the
background colour, navy here (no figure is there at the start).
CPU is the saver's user + system time over T seconds (10 by default) after
two seconds of running, as a share of one core; peak memory is its VmHWM.
"""
import argparse
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time

NAVY = 0x000080


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-br",
                             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


class Root:
    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XGetImage.restype = ctypes.c_void_p
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XGetPixel.restype = ctypes.c_ulong
        self.lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.lib.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit("cannot open " + display)
        self.root = self.lib.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        image = self.lib.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        value = self.lib.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.lib.XDestroyImage(image)
        return value


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--count", type=int, default=50)
    parser.add_argument("--speed", type=int, default=2)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    nupe = os.path.join(args.build, "host", "nupe")

    xvfb, display = start_xvfb()
    saver = None
    try:
        with tempfile.TemporaryDirectory() as home:
            hive = os.path.join(home, "hive.reg")
            with open(hive, "w") as f:
                f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
                        f"\"Count\"=\"{args.count}\"\n\"Speed\"=\"{args.speed}\"\n\"BackColor\"=\"clNavy\"\n")
            runtime = os.path.join(home, "run")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, DISPLAY=display, NUPE_REGISTRY=hive, XDG_RUNTIME_DIR=runtime)
            root = Root(display)
            start = time.monotonic()
            saver = subprocess.Popen([nupe, "/s"], env=env)
            while root.pixel(0, 0) != NAVY:
                if saver.poll() is not None or time.monotonic() - start > 20:
                    sys.exit("the saver showed no frame")
                time.sleep(0.005)
            first = time.monotonic() - start
            time.sleep(2)
            ticks = cpu_ticks(saver.pid)
            server_ticks = cpu_ticks(xvfb.pid)
            began = time.monotonic()
            time.sleep(args.seconds)
            elapsed = time.monotonic() - began
            hz = os.sysconf("SC_CLK_TCK")
            cpu = (cpu_ticks(saver.pid) - ticks) / hz / elapsed
            server = (cpu_ticks(xvfb.pid) - server_ticks) / hz / elapsed
            peak = peak_kib(saver.pid)
            print(f"count {args.count} speed {args.speed}: first frame {first:.2f} s, "
                  f"CPU {cpu * 100:.1f} % of one core (the X server {server * 100:.1f} %), "
                  f"peak memory {peak / 1024:.0f} MiB")
    finally:
        if saver and saver.poll() is None:
            saver.send_signal(signal.SIGTERM)
            try:
                saver.wait(5)
            except subprocess.TimeoutExpired:
                saver.kill()
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
