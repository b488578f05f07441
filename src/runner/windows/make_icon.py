#!/usr/bin/env python3
"""Writes the executable's icon: the brand mark on the brand gradient, as one
32-bit PNG image per size (16 to 256 px) in an ICO file.

Usage: make_icon.py OUT.ico
"""
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256]
PRIMARY = (0x7C, 0x3A, 0xED)
ACCENT = (0x3B, 0x82, 0xF6)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def in_round_rect(x, y, left, top, right, bottom, r):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shade(u, v):
    """The colour (r, g, b, a) at (u, v) in the unit square."""
    if not in_round_rect(u, v, 0.0, 0.0, 1.0, 1.0, 0.22):
        return (0, 0, 0, 0)
    a, b, t, e = 0.24, 0.76, 0.44, 0.78
    d = b - a
    # The bag: a rounded body and a half-ring handle over it.
    if in_round_rect(u, v, a, t, b, e, 0.16 * d):
        return (255, 255, 255, 255)
    r, w = 0.3 * d, 0.075 * d
    dist = ((u - (a + b) / 2) ** 2 + (v - t) ** 2) ** 0.5
    if v <= t and abs(dist - r) <= w:
        return (255, 255, 255, 255)
    return lerp(PRIMARY, lerp(PRIMARY, ACCENT, 0.85), (u + v) / 2) + (255,)


def image(size):
    n = 4 if size <= 64 else 2
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, al = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    acc[0] += r * al
                    acc[1] += g * al
                    acc[2] += b * al
                    acc[3] += al
            alpha = acc[3] / (n * n)
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return png(size, b"".join(rows))


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(out):
    images = [image(s) for s in SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in zip(SIZES, images):
        dim = 0 if size == 256 else size  # 0 stands for 256
        data += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(out, "wb") as f:
        f.write(data + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
