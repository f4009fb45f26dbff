#!/usr/bin/env python3
"""Looks at the X server the way a person would, for the saver's end-to-end test.

  xprobe.py screensaver          prints 1 while the X screen saver is on, else 0
  xprobe.py cursor-hidden        exit 0 when the pointer's current image is fully transparent
  xprobe.py blobs FILE.ppm RRGGBB
                                 prints "x y w h" of every 8-connected patch of that colour
"""
import ctypes
import sys


def x11():
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    display = lib.XOpenDisplay(None)
    if not display:
        sys.exit("xprobe: cannot open the X display")
    return lib, display


def screensaver():
    class Info(ctypes.Structure):
        _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                    ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("eventMask", ctypes.c_ulong)]
    lib, display = x11()
    xss = ctypes.CDLL("libXss.so.1")
    xss.XScreenSaverAllocInfo.restype = ctypes.POINTER(Info)
    xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Info)]
    info = xss.XScreenSaverAllocInfo()
    if not xss.XScreenSaverQueryInfo(display, lib.XDefaultRootWindow(display), info):
        sys.exit("xprobe: no MIT-SCREEN-SAVER extension")
    print(1 if info.contents.state == 1 else 0)


def cursor_hidden():
    class Image(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                    ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
    _, display = x11()
    xfixes = ctypes.CDLL("libXfixes.so.3")
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        sys.exit("xprobe: no cursor image")
    c = image.contents
    visible = sum(1 for i in range(c.width * c.height) if (c.pixels[i] >> 24) & 0xFF)
    print(f"cursor {c.width}x{c.height}, {visible} visible pixels")
    sys.exit(0 if visible == 0 else 1)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("xprobe: want an 8-bit P6 picture")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def blobs(path, colour):
    width, height, pixels = read_ppm(path)
    want = bytes.fromhex(colour)
    mask = bytearray(width * height)
    for i in range(width * height):
        if pixels[3 * i:3 * i + 3] == want:
            mask[i] = 1
    for start in range(width * height):
        if not mask[start]:
            continue
        mask[start] = 0
        stack, x0, y0, x1, y1 = [start], width, height, -1, -1
        while stack:
            i = stack.pop()
            x, y = i % width, i // width
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < width and 0 <= ny < height and mask[ny * width + nx]:
                        mask[ny * width + nx] = 0
                        stack.append(ny * width + nx)
        print(x0, y0, x1 - x0 + 1, y1 - y0 + 1)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "screensaver":
        screensaver()
    elif command == "cursor-hidden":
        cursor_hidden()
    elif command == "blobs" and len(sys.argv) == 4:
        blobs(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
