#!/usr/bin/env python3
"""The real saver's whole-process figures on a private Xvfb, as a user pays
them: the frame rate, the saver's CPU and the X server's CPU (a share of one
core, and per frame), steady and peak memory, and the time from start to the
first frame. Every figure is the min / median of several runs, each on a
fresh Xvfb; a sprite hack of the XScreenSaver collection (Debian's
xscreensaver-data and xscreensaver-data-extra) can be measured beside it in
the same runs, on the same kind of server.

  bench/saver_figures.py BUILD_DIR [--runs N] [--seconds T] [--size WxH]
                         [--count N] [--speed S] [--desktop] [--pair HACK ...]
                         [--before NUPE_BINARY] [--hosted] [--monitors N ...]

  --monitors N ...  /s on a screen of N monitors of --size side by side
                   (RandR monitors made with `xrandr --setmonitor`, the
                   first the primary), for each N given, run by run; the
                   saver + server CPU of each against the first N's.

  --wayland SAVER  also the saver on the Wayland backend (a nupe, run as
                   `nupe /s`, which picks Wayland there, or the wayland-saver
                   test program) inside a headless sway of the same size, run
                   by run beside the X11 one: its CPU and sway's against the
                   X11 saver's and Xvfb's, and its memory (frames are not
                   counted there).
  --wayland-before SAVER  an earlier Wayland saver, run by run beside it.
  --soak MINUTES   instead: the Wayland saver's memory every 30 s over that
                   long, and the X11 saver's beside it.

  --preset issue   every configuration below, 5 runs each:
                   defaults at 1920x1080 with xrayswarm and fuzzyflakes,
                   the desktop on, 3840x2160, and 500 figures at Speed 0 at
                   both sizes.

Frames are counted with the DAMAGE extension on the saver's window (the root
for a hack drawing on it): one count per batch of drawing the server
reports, which is one frame each as long as the counter keeps up. The first
frame is seen when the screen's top-left pixel turns to the background
colour, navy here (no figure is there at the start; with the desktop on,
when the desktop comes back after the display was taken). CPU is user +
system time over T seconds after two seconds of running; the steady memory
is VmRSS at the end, the peak VmHWM.
"""
import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

NAVY = 0x000080
HACKS = "/usr/libexec/xscreensaver"


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class DamageNotifyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong)]


class X:
    """The few Xlib and DAMAGE calls the measurement needs, through ctypes."""

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.damage_lib = ctypes.CDLL("libXdamage.so.1")
        L = self.lib
        L.XOpenDisplay.restype = ctypes.c_void_p
        L.XDefaultRootWindow.restype = ctypes.c_ulong
        L.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        L.XGetImage.restype = ctypes.c_void_p
        L.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        L.XGetPixel.restype = ctypes.c_ulong
        L.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        L.XDestroyImage.argtypes = [ctypes.c_void_p]
        L.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        L.XFree.argtypes = [ctypes.c_void_p]
        L.XConnectionNumber.argtypes = [ctypes.c_void_p]
        L.XPending.argtypes = [ctypes.c_void_p]
        L.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        L.XFlush.argtypes = [ctypes.c_void_p]
        L.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        D = self.damage_lib
        D.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        D.XDamageCreate.restype = ctypes.c_ulong
        D.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        D.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        D.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = L.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit("cannot open " + display)
        self.root = L.XDefaultRootWindow(self.display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not D.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            sys.exit("the X server has no DAMAGE extension")
        self.damage_notify = event_base.value  # XDamageNotify is event 0 of the extension

    def pixel(self, x, y):
        image = self.lib.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        value = self.lib.XGetPixel(image, 0, 0) & 0xFFFFFF
        self.lib.XDestroyImage(image)
        return value

    def top_windows(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        out = [children[i] for i in range(count.value)]
        if children:
            self.lib.XFree(children)
        return out

    def count_frames(self, window, seconds):
        """Damage reports on `window` over `seconds`."""
        damage = self.damage_lib.XDamageCreate(self.display, window, 3)  # XDamageReportNonEmpty
        self.lib.XSync(self.display, 0)
        fd = self.lib.XConnectionNumber(self.display)
        event = XEvent()
        frames, end = 0, time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            while self.lib.XPending(self.display):
                self.lib.XNextEvent(self.display, ctypes.byref(event))
                if event.type == self.damage_notify:
                    frames += 1
                    self.damage_lib.XDamageSubtract(self.display, damage, 0, 0)
                    self.lib.XFlush(self.display)
            select.select([fd], [], [], left)
        self.damage_lib.XDamageDestroy(self.display, damage)
        self.lib.XSync(self.display, 0)
        return frames


def start_xvfb(size):
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def cpu_seconds(pid):
    """User + system time of every thread of `pid`."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_kib(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                out[key] = int(value.split()[0])
    return out


def stop(process):
    if process and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def split_monitors(env, size, monitors):
    """The screen as `monitors` RandR monitors of `size` side by side, the first the primary."""
    w, h = (int(n) for n in size.split("x"))
    for k in range(monitors):
        # About 96 pixels an inch, as the tests' monitors.
        geometry = f"{w}/{w * 254 // 960}x{h}/{h * 254 // 960}+{k * w}+0"
        subprocess.run(["xrandr", "--setmonitor", ("*" if k == 0 else "") + f"M{k}", geometry,
                        "screen" if k == 0 else "none"], env=env, check=True, stdout=subprocess.DEVNULL)


def measure(nupe, size, count, speed, desktop, seconds, hack=None, frames_counted=True, hosted=False, monitors=1):
    """One run on a fresh Xvfb: the saver `nupe` (or `hack` with -root) and its figures; with `hosted`,
    nupe's hosted mode on the root window, as a screen-saver manager runs it; with `monitors`, on a
    screen of that many monitors of `size`."""
    w, h = (int(n) for n in size.split("x"))
    xvfb, display = start_xvfb(f"{w * monitors}x{h}")
    program = None
    try:
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, DISPLAY=display)
            env.pop("WAYLAND_DISPLAY", None)  # from a Wayland desktop nupe /s would pick Wayland
            if monitors > 1:
                split_monitors(env, size, monitors)
                size = f"{w * monitors}x{h}"  # the desktop picture covers them all
            if desktop:
                # A desktop of fine detail, for the saver to copy.
                picture = os.path.join(home, "desktop.png")
                subprocess.run(["convert", "-size", size, "plasma:fractal", "-seed", "4", picture], check=True)
                subprocess.run(["display", "-window", "root", picture], env=env, stderr=subprocess.DEVNULL)
            x = X(display)
            if hack:
                command = [os.path.join(HACKS, hack), "-root"]
            else:
                hive = os.path.join(home, "hive.reg")
                with open(hive, "w") as f:
                    f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
                            f"\"Count\"=\"{count}\"\n\"Speed\"=\"{speed}\"\n\"BackColor\"=\"clNavy\"\n"
                            f"\"Desktop\"=\"{1 if desktop else 0}\"\n")
                runtime = os.path.join(home, "run")
                os.mkdir(runtime, 0o700)
                env.update(NUPE_REGISTRY=hive, XDG_RUNTIME_DIR=runtime,
                           NUPE_MARKER_DIR=os.path.join(runtime, "nupe"))
                command = [nupe, "/s"]
                if hosted:
                    command = [nupe, "--root", "--count", str(count), "--speed", str(speed), "--background", "clNavy"]
            corner = x.pixel(0, 0)
            start = time.monotonic()
            program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            first = None
            if not hack:
                # Navy at the corner; over the desktop, the desktop back after black.
                seen_black = False
                while True:
                    p = x.pixel(0, 0)
                    if not desktop and p == NAVY:
                        break
                    if desktop:
                        seen_black = seen_black or p == 0
                        if seen_black and p == corner:
                            break
                    if program.poll() is not None or time.monotonic() - start > 20:
                        sys.exit("the saver showed no frame")
                    time.sleep(0.002)
                first = time.monotonic() - start
            time.sleep(2)
            window = x.root
            if not hack and not hosted:
                tops = x.top_windows()
                window = tops[-1] if tops else x.root  # the saver's full-screen window, mapped last
            ticks, server_ticks = cpu_seconds(program.pid), cpu_seconds(xvfb.pid)
            began = time.monotonic()
            if frames_counted:
                frames = x.count_frames(window, seconds)
            else:
                time.sleep(seconds)
                frames = 0
            elapsed = time.monotonic() - began
            cpu = (cpu_seconds(program.pid) - ticks) / elapsed
            server = (cpu_seconds(xvfb.pid) - server_ticks) / elapsed
            memory = memory_kib(program.pid)
            fps = frames / elapsed if frames else None
            return {
                "first frame (ms)": first * 1000 if first is not None else None,
                "frames/s": fps,
                "CPU (% of a core)": cpu * 100,
                "X server CPU (%)": server * 100,
                "together (%)": (cpu + server) * 100,
                "CPU per frame (ms)": cpu * 1000 / fps if fps else None,
                "X server per frame (ms)": server * 1000 / fps if fps else None,
                "together per frame (ms)": (cpu + server) * 1000 / fps if fps else None,
                "steady memory (MiB)": memory.get("VmRSS", 0) / 1024,
                "peak memory (MiB)": memory.get("VmHWM", 0) / 1024,
            }
    finally:
        stop(program)
        xvfb.terminate()
        xvfb.wait()


def start_sway(size, home):
    """A headless sway of `size` (pixman, no input devices, no XWayland), as
    nobody when we are root (sway refuses root); its process and the
    environment that reaches it."""
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    os.chmod(home, 0o755)
    user = []
    if os.getuid() == 0:
        import pwd
        nobody = pwd.getpwnam("nobody")
        os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
        os.chown(home, nobody.pw_uid, nobody.pw_gid)
        user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]
    config = os.path.join(home, "sway.config")
    with open(config, "w") as f:
        f.write(f"xwayland disable\nswaynag_command -\noutput HEADLESS-1 mode {size}\n")
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "LC_ALL": "C.UTF-8",
           "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
    sway = subprocess.Popen(user + ["sway", "-c", config], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    for _ in range(200):
        sockets = [n for n in os.listdir(runtime) if n.startswith("wayland-") and not n.endswith(".lock")]
        if sockets:
            env["WAYLAND_DISPLAY"] = sockets[0]
            return sway, env, user
        if sway.poll() is not None:
            break
        time.sleep(0.05)
    sys.exit("sway did not start")


def corner_pixel(env, user):
    """The top-left pixel of the output, as grim reads it."""
    shot = subprocess.run(user + ["grim", "-t", "ppm", "-g", "0,0 1x1", "-"], env=env, capture_output=True)
    if shot.returncode != 0 or len(shot.stdout) < 3:
        return None
    r, g, b = shot.stdout[-3:]
    return (r << 16) | (g << 8) | b


def measure_wayland(saver, size, count, speed, seconds, soak_minutes=None):
    """One run of the Wayland saver inside a fresh headless sway."""
    with tempfile.TemporaryDirectory() as home:
        sway, env, user = start_sway(size, home)
        program = None
        try:
            hive = os.path.join(home, "hive.reg")
            with open(hive, "w") as f:
                f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n"
                        f"\"Count\"=\"{count}\"\n\"Speed\"=\"{speed}\"\n\"BackColor\"=\"clNavy\"\n"
                        "\"Desktop\"=\"0\"\n")
            if user:
                os.chmod(hive, 0o644)
            bin_copy = os.path.join(home, os.path.basename(saver))  # where nobody can run it
            subprocess.run(["cp", saver, bin_copy], check=True)
            os.chmod(bin_copy, 0o755)
            start = time.monotonic()
            # The program itself takes the saver's switch; the test program
            # is the saver alone.
            command = [bin_copy] + (["/s"] if os.path.basename(saver) == "nupe" else [])
            # A marker of its own: other runs as nobody must not make it the second instance.
            marker = os.path.join(env["XDG_RUNTIME_DIR"], "nupe")
            program = subprocess.Popen(user + command, env=dict(env, NUPE_REGISTRY=hive, NUPE_MARKER_DIR=marker),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while corner_pixel(env, user) != NAVY:
                if program.poll() is not None or time.monotonic() - start > 20:
                    sys.exit("the Wayland saver showed no frame")
                time.sleep(0.01)
            first = time.monotonic() - start
            time.sleep(2)
            if soak_minutes:
                return soak(program, soak_minutes)
            ticks, server_ticks = cpu_seconds(program.pid), cpu_seconds(sway.pid)
            began = time.monotonic()
            time.sleep(seconds)
            elapsed = time.monotonic() - began
            cpu = (cpu_seconds(program.pid) - ticks) / elapsed
            server = (cpu_seconds(sway.pid) - server_ticks) / elapsed
            memory = memory_kib(program.pid)
            return {
                "first frame (ms)": first * 1000,
                "CPU (% of a core)": cpu * 100,
                "sway CPU (%)": server * 100,
                "together (%)": (cpu + server) * 100,
                "steady memory (MiB)": memory.get("VmRSS", 0) / 1024,
                "peak memory (MiB)": memory.get("VmHWM", 0) / 1024,
            }
        finally:
            stop(program)
            stop(sway)


def soak(program, minutes):
    """VmRSS of `program` every 30 s for `minutes` (MiB)."""
    samples = []
    end = time.monotonic() + minutes * 60
    while True:
        samples.append(memory_kib(program.pid).get("VmRSS", 0) / 1024)
        if time.monotonic() >= end:
            return samples
        time.sleep(min(30, max(0.0, end - time.monotonic())))


def report(title, runs):
    print(f"\n{title}  ({len(runs)} runs: min / median)")
    for key in runs[0]:
        values = [r[key] for r in runs if r[key] is not None]
        if values:
            print(f"  {key:26s} {min(values):9.2f} / {statistics.median(values):9.2f}")


def run_wayland_pair(args, title, size, count, speed):
    """The X11 saver on Xvfb and the Wayland saver on headless sway (and an
    earlier Wayland saver beside it), turn about."""
    x11, wayland, before = [], [], []
    for _ in range(args.runs):
        x11.append(measure(os.path.join(args.build, "host", "nupe") if not args.x11 else args.x11, size, count,
                           speed, False, args.seconds, frames_counted=False))
        wayland.append(measure_wayland(args.wayland, size, count, speed, args.seconds))
        if args.wayland_before:
            before.append(measure_wayland(args.wayland_before, size, count, speed, args.seconds))
    report(f"X11 saver on Xvfb, {title}", x11)
    if before:
        report(f"Wayland saver before, on headless sway, {title}", before)
    report(f"Wayland saver on headless sway, {title}", wayland)
    for name, runs in ([("before", before)] if before else []) + [("", wayland)]:
        ratios = [w["together (%)"] / x["together (%)"] for x, w in zip(x11, runs) if x["together (%)"] > 0]
        if ratios:
            print(f"\n  Wayland{' ' + name if name else ''} / X11, saver + server CPU, run by run: min "
                  f"{min(ratios):.2f} / median {statistics.median(ratios):.2f}  "
                  f"({', '.join(f'{r:.2f}' for r in ratios)})")


def run_soak(args, size, count, speed):
    x11 = measure(os.path.join(args.build, "host", "nupe") if not args.x11 else args.x11, size, count, speed,
                  False, 0.1, frames_counted=False)
    samples = measure_wayland(args.wayland, size, count, speed, 0, soak_minutes=args.soak)
    print(f"\nX11 saver's steady memory: {x11['steady memory (MiB)']:.2f} MiB, peak {x11['peak memory (MiB)']:.2f}")
    print(f"Wayland saver's memory every 30 s over {args.soak:g} minutes (MiB): " +
          " ".join(f"{m:.2f}" for m in samples))
    print(f"  first {samples[0]:.2f}, last {samples[-1]:.2f}, largest {max(samples):.2f}")


def run_monitors(args, title, size, count, speed, desktop):
    """/s on 1, 2, 3 … monitors (args.monitors), turn about, this build's and --before's."""
    programs = [("nupe /s", os.path.join(args.build, "host", "nupe"))]
    if args.before:
        programs.append(("nupe /s before", args.before))
    results = {(name, n): [] for name, _ in programs for n in args.monitors}
    for _ in range(args.runs):
        for name, nupe in programs:
            for n in args.monitors:
                results[(name, n)].append(measure(nupe, size, count, speed, desktop, args.seconds,
                                                  frames_counted=not args.no_frames, monitors=n))
    for name, _ in programs:
        for n in args.monitors:
            report(f"{name}, {title}, {n} monitor{'s' if n > 1 else ''}", results[(name, n)])
    first = args.monitors[0]
    for name, _ in programs:
        for n in args.monitors[1:]:
            for key in ("CPU (% of a core)", "together (%)"):
                ratios = [m[key] / o[key] for o, m in zip(results[(name, first)], results[(name, n)]) if o[key] > 0]
                if ratios:
                    print(f"\n  {name}: {key} on {n} monitors / on {first}, run by run: min {min(ratios):.2f} / "
                          f"median {statistics.median(ratios):.2f}  ({', '.join(f'{r:.2f}' for r in ratios)})")


def run_configuration(args, title, size, count, speed, desktop, pairs):
    # Every program of the comparison in every run, side by side, so that all
    # see the same machine.
    mode = "--root" if args.hosted else "/s"
    programs = [(f"nupe {mode}", os.path.join(args.build, "host", "nupe"), None)]
    if args.before:
        programs.append((f"nupe {mode} before", args.before, None))
    programs += [(f"{hack} -root", None, hack) for hack in pairs]
    results = {name: [] for name, _, _ in programs}
    for _ in range(args.runs):
        for name, nupe, hack in programs:
            results[name].append(measure(nupe, size, count, speed, desktop, args.seconds, hack,
                                         frames_counted=not args.no_frames, hosted=args.hosted))
    for name, _, hack in programs:
        report(f"{name}, {title if not hack else size}", results[name])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--count", type=int, default=50)
    parser.add_argument("--speed", type=int, default=2)
    parser.add_argument("--desktop", action="store_true")
    parser.add_argument("--pair", nargs="*", default=[])
    parser.add_argument("--before", help="another nupe binary to measure beside this build's, run by run")
    parser.add_argument("--preset", choices=["issue"])
    parser.add_argument("--hosted", action="store_true",
                        help="nupe's hosted mode on the root window (--root) instead of /s; not with --desktop")
    parser.add_argument("--no-frames", action="store_true",
                        help="do not count frames (the counting costs the X server a little)")
    parser.add_argument("--wayland", help="the Wayland saver to measure beside the X11 one, under headless sway")
    parser.add_argument("--wayland-before", help="with --wayland: an earlier Wayland saver to measure beside it")
    parser.add_argument("--x11", help="the X11 saver to measure (default: BUILD_DIR/host/nupe)")
    parser.add_argument("--soak", type=float, help="with --wayland: minutes of memory samples instead")
    parser.add_argument("--monitors", type=int, nargs="+",
                        help="/s on screens of that many monitors of --size side by side, compared with the first")
    args = parser.parse_args()
    if args.hosted and args.desktop:
        sys.exit("--hosted measures the crowd over its background colour: leave --desktop out")
    if args.wayland:
        title = f"{args.count} figures, Speed {args.speed}, {args.size}"
        if args.soak:
            run_soak(args, args.size, args.count, args.speed)
        else:
            run_wayland_pair(args, title, args.size, args.count, args.speed)
        return
    for hack in args.pair:
        if not os.access(os.path.join(HACKS, hack), os.X_OK):
            sys.exit(f"{hack}: not in {HACKS} (Debian's xscreensaver-data and xscreensaver-data-extra)")
    if args.preset == "issue":
        run_configuration(args, "defaults, 1920x1080", "1920x1080", 50, 2, False, ["xrayswarm", "fuzzyflakes"])
        run_configuration(args, "defaults, desktop on, 1920x1080", "1920x1080", 50, 2, True, [])
        run_configuration(args, "defaults, 3840x2160", "3840x2160", 50, 2, False, [])
        run_configuration(args, "500 figures, Speed 0, 1920x1080", "1920x1080", 500, 0, False, [])
        run_configuration(args, "500 figures, Speed 0, 3840x2160", "3840x2160", 500, 0, False, [])
        return
    title = f"{args.count} figures, Speed {args.speed}, {args.size}" + (", desktop on" if args.desktop else "")
    if args.monitors:
        if args.hosted or args.pair or args.preset:
            sys.exit("--monitors measures /s alone: leave --hosted, --pair and --preset out")
        if min(args.monitors) < 1:
            sys.exit("--monitors: at least one monitor")
        run_monitors(args, title, args.size, args.count, args.speed, args.desktop)
        return
    run_configuration(args, title, args.size, args.count, args.speed, args.desktop, args.pair)


if __name__ == "__main__":
    main()
