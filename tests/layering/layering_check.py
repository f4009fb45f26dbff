#!/usr/bin/env python3
"""Checks that every include in the program's folders points down the layers.

  layering_check.py SOURCE_DIR      check the tree; exit 1 on any violation
  layering_check.py --self-test     prove the check fails on planted faults

A file may include headers of its own folder and of the folders its layer
depends on (directly or through another layer). The backends behind
platform/'s seam (x11/, wayland/, posix/, qt/, win32/) are layers of their
own: only they may include SDL, X11, Wayland, OpenGL, POSIX or Windows
headers, and nothing outside a backend includes its headers, save the
Windows views (a win32/ folder of dialog/ or host/), which may use the
Windows backend's. tools/ is
held to the same rule, since the developer tools are built for Windows too.
Tests and benchmarks are exempt.
"""
import os
import re
import sys
import tempfile

# What each layer may include besides itself.
DEPENDS = {
    "platform": set(),
    "posix": {"platform"},
    "x11": {"platform"},
    "wayland": {"platform"},
    "qt": {"platform"},
    "win32": {"platform"},
    "resources": set(),
    "settings": {"platform"},
    "crowd": {"settings"},
    "display": {"settings", "platform", "resources"},
    "saver": {"display", "crowd"},
    "dialog": {"settings", "platform", "resources"},
    "host": {"dialog", "saver", "platform", "resources"},
    "tools": {"saver", "display", "crowd", "settings", "platform", "resources"},
}

BACKENDS = {"posix", "x11", "wayland", "qt", "win32"}

SYSTEM_ONLY_IN_BACKENDS = re.compile(
    r"^(SDL[^/]*\.h|SDL2/.*|X11/.*|GL/.*|EGL/.*|xcb/.*|wayland-.*\.h|xkbcommon/.*"
    r"|windows\.h|ddraw\.h|shellapi\.h|commctrl\.h|commdlg\.h|io\.h"
    r"|unistd\.h|fcntl\.h|sys/.*|pwd\.h|grp\.h|poll\.h|dlfcn\.h|pthread\.h|dirent\.h"
    r"|termios\.h|spawn\.h|semaphore\.h|signal\.h|syslog\.h|netdb\.h|arpa/.*|netinet/.*"
    r"|libgen\.h|glob\.h|fnmatch\.h|wordexp\.h|sched\.h|mqueue\.h|strings\.h)$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def reachable(layer):
    seen, todo = set(), [layer]
    while todo:
        for dep in DEPENDS.get(todo.pop(), ()):
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen | {layer}


def layer_of(rel):
    """The layer a file belongs to: the longest layer folder it lies in."""
    parts = rel.replace(os.sep, "/").split("/")
    for n in (2, 1):
        head = "/".join(parts[:n])
        if len(parts) > n and head in DEPENDS:
            return head
    return None


def target_layer(target):
    """The layer an include of ours points into, or None for another kind."""
    parts = target.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in DEPENDS:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 and parts[0] in DEPENDS else None


def violations(root):
    found = []
    for top_layer in [layer for layer in DEPENDS if "/" not in layer]:
        for folder, _, files in os.walk(os.path.join(root, top_layer)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                layer = layer_of(rel)
                if layer is None:
                    continue
                allowed = reachable(layer)
                # Windows's own views stand beside the Windows backend.
                windows_view = "/win32/" in rel and layer in ("dialog", "host")
                if windows_view:
                    allowed = allowed | {"win32"}
                system_ok = layer in BACKENDS or windows_view
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        head = target_layer(target)
                        if kind == '"' and head is not None and head not in allowed:
                            what = "a backend's own header" if head in BACKENDS else "a layer it does not depend on"
                            found.append(f"{rel}:{number}: {layer}/ includes \"{target}\" "
                                         f"from {head}/, {what}")
                        if not system_ok and SYSTEM_ONLY_IN_BACKENDS.match(target):
                            found.append(f"{rel}:{number}: {layer}/ includes <{target}>; "
                                         f"only the platform's backends may use system headers")
    return found


def self_test():
    planted = {
        "crowd/behaviour.cpp": '#include "saver/frame.h"\n',        # a back-edge
        "display/atlas.cpp": "#include <SDL.h>\n",                  # SDL above the backends
        "settings/store.cpp": "#include <unistd.h>\n",              # POSIX above the backends
        "dialog/form.cpp": '#include "saver/saver_window.h"\n',     # a side-edge
        "platform/display.cpp": "#include <X11/Xlib.h>\n",          # X11 in the core
        "saver/loop.cpp": '#include "x11/x11_connection.h"\n',     # a backend's header
        "x11/settings.cpp": '#include "posix/hive.h"\n',           # another backend's
        "dialog/settings.cpp": "#include <windows.h>\n",           # Windows outside win32/
    }
    clean = {
        "saver/frame.cpp": '#include "crowd/crowd.h"\n#include "platform/display.h"\n',
        "x11/window.cpp": "#include <X11/Xlib.h>\n#include \"x11/x11_connection.h\"\n",
        "posix/hive.cpp": "#include <unistd.h>\n#include \"platform/pixels.h\"\n",
        "dialog/win32/form.cpp": "#include <windows.h>\n#include \"win32/win32_api.h\"\n",
        "host/entry.cpp": '#include "saver/saver_mode.h"\n#include "dialog/dialog_mode.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**planted, **clean}.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        found = violations(root)
    flagged = {line.split(":", 1)[0] for line in found}
    ok = flagged == set(planted)
    print("self-test:", "every planted fault found, nothing else" if ok else f"flagged {sorted(flagged)}")
    return 0 if ok else 1


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    print(f"{len(found)} include(s) against the layers" if found else "every include points down the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
