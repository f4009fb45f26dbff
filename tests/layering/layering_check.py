#!/usr/bin/env python3
"""Checks that every include in the program's folders points down the layers.

  layering_check.py SOURCE_DIR      check the tree; exit 1 on any violation
  layering_check.py --self-test     prove the check fails on planted faults

A file may include headers of its own folder and of the folders its layer
depends on (directly or through another layer). Only platform/ may include
SDL, X11, OpenGL or POSIX headers; tools/ is held to the same rule, since the
developer tools are built for Windows too. Tests and benchmarks are exempt.
"""
import os
import re
import sys
import tempfile

# What each layer may include besides itself.
DEPENDS = {
    "platform": set(),
    "resources": set(),
    "settings": {"platform"},
    "crowd": {"settings"},
    "display": {"settings", "platform", "resources"},
    "saver": {"display", "crowd"},
    "dialog": {"settings", "platform", "resources"},
    "host": {"dialog", "saver", "platform", "resources"},
    "tools": {"saver", "display", "crowd", "settings", "platform", "resources"},
}

SYSTEM_ONLY_IN_PLATFORM = re.compile(
    r"^(SDL[^/]*\.h|SDL2/.*|X11/.*|GL/.*|EGL/.*|xcb/.*"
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


def violations(root):
    found = []
    for layer in DEPENDS:
        top = os.path.join(root, layer)
        allowed = reachable(layer)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        head = target.split("/", 1)[0]
                        if kind == '"' and "/" in target and head in DEPENDS and head not in allowed:
                            found.append(f"{rel}:{number}: {layer}/ includes \"{target}\" "
                                         f"from {head}/, a layer it does not depend on")
                        if layer != "platform" and SYSTEM_ONLY_IN_PLATFORM.match(target):
                            found.append(f"{rel}:{number}: {layer}/ includes <{target}>; "
                                         f"only platform/ may use SDL, X11 or POSIX headers")
    return found


def self_test():
    planted = {
        "crowd/behaviour.cpp": '#include "saver/app_idle.h"\n',   # a back-edge
        "display/atlas.cpp": "#include <SDL.h>\n",                 # SDL above platform
        "settings/store.cpp": "#include <unistd.h>\n",             # POSIX above platform
        "dialog/form.cpp": '#include "saver/saver_window.h"\n',    # a side-edge
    }
    clean = {
        "saver/app_idle.cpp": '#include "crowd/crowd.h"\n#include "platform/ddraw.h"\n',
        "platform/app.cpp": "#include <SDL.h>\n#include <X11/Xlib.h>\n",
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
