#!/usr/bin/env python3
"""Writes the Windows icon (.ico) of nupe.scr and its installer from the
program's icon art, the PNGs of packaging/icons/ that tools/icon-gen draws:

  make_ico.py OUT.ico ICONS_DIR

The sizes Windows shows (16 to 64 pixels) go in as 32-bit bitmaps with their
alpha and a mask, 256 as the PNG itself (Vista reads both). The output
depends on the PNGs alone, byte for byte.
"""
import struct
import sys
import zlib

BITMAP_SIZES = (16, 24, 32, 48, 64)
PNG_SIZES = (256,)


def read_png_rgba(path):
    """The pixels of an 8-bit RGBA, non-interlaced PNG: rows of (r, g, b, a) bytes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: not an 8-bit RGBA PNG without interlacing")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + a) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + b) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[x] = (row[x] + pred) & 0xFF
            elif kind != 0:
                raise ValueError(f"{path}: unknown filter {kind}")
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def bitmap_entry(width, height, rows):
    """A 32-bit bottom-up DIB with its AND mask, as an .ico holds one."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[x * 4 + 3] == 0:  # transparent: the mask's bit set
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(pixels) + bytes(mask)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_ico.py OUT.ico ICONS_DIR")
    out, folder = sys.argv[1], sys.argv[2]
    images = []
    for size in BITMAP_SIZES:
        width, height, rows = read_png_rgba(f"{folder}/nupe-{size}.png")
        if (width, height) != (size, size):
            sys.exit(f"nupe-{size}.png is {width} x {height}")
        images.append((size, bitmap_entry(width, height, rows)))
    for size in PNG_SIZES:
        path = f"{folder}/nupe-{size}.png"
        width, height, _ = read_png_rgba(path)
        if (width, height) != (size, size):
            sys.exit(f"nupe-{size}.png is {width} x {height}")
        images.append((size, open(path, "rb").read()))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, image in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset + len(body))
        body += image
    with open(out, "wb") as f:
        f.write(directory + body)


if __name__ == "__main__":
    main()
