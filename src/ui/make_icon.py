#!/usr/bin/env python3
"""Draws the program's icon (a white "V" on a blue rounded square) and writes
vantrel.ico: 16, 32 and 48 pixels square, each at 4, 8 and 32 bits per pixel.

Run it from anywhere; it writes the icon next to itself. The generated file
is kept in the source tree, so the build needs no Python.
"""
import math
import os
import struct

SIZES = (16, 32, 48)
DEPTHS = (4, 8, 32)
SAMPLES = 4  # per axis, for smooth edges

# The 16 colours of the standard Windows palette.
VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# A 6x6x6 colour cube and 40 greys.
CUBE_PALETTE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
CUBE_PALETTE += [(round(i * 255 / 39),) * 3 for i in range(40)]


def inside_rounded_square(x, y, inset, radius):
    """x, y in [0, 1)."""
    low, high = inset, 1.0 - inset
    if not (low <= x <= high and low <= y <= high):
        return False
    cx = min(max(x, low + radius), high - radius)
    cy = min(max(y, low + radius), high - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def shade(x, y):
    """The colour (r, g, b, alpha) at one point of the unit square."""
    if not inside_rounded_square(x, y, 0.04, 0.2):
        return (0.0, 0.0, 0.0, 0.0)
    if not inside_rounded_square(x, y, 0.10, 0.15):
        return (16.0, 48.0, 112.0, 1.0)  # the rim
    stroke = min(distance_to_segment(x, y, 0.27, 0.24, 0.5, 0.78),
                 distance_to_segment(x, y, 0.73, 0.24, 0.5, 0.78))
    if stroke <= 0.085:
        return (255.0, 255.0, 255.0, 1.0)
    return (40.0 + 30.0 * (1 - y), 110.0 + 60.0 * (1 - y), 200.0 + 40.0 * (1 - y), 1.0)


def render(size):
    """Rows of (r, g, b, a) top-down, a in 0..255."""
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade((column + (sx + 0.5) / SAMPLES) / size,
                                       (row + (sy + 0.5) / SAMPLES) / size)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            if total[3] == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((round(total[0] / total[3]), round(total[1] / total[3]),
                               round(total[2] / total[3]), round(255 * total[3] / SAMPLES ** 2)))
        rows.append(pixels)
    return rows


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][c] - colour[c]) ** 2 for c in range(3)))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def pack_bits(values, bits):
    """Packs small integers, most significant first, into bytes."""
    out = bytearray()
    per_byte = 8 // bits
    for start in range(0, len(values), per_byte):
        byte = 0
        chunk = values[start:start + per_byte]
        for i, value in enumerate(chunk):
            byte |= value << (8 - bits * (i + 1))
        out.append(byte)
    return bytes(out)


def image_bytes(size, depth):
    rows = render(size)
    palette = {4: VGA_PALETTE, 8: CUBE_PALETTE}.get(depth, [])
    colour_rows, mask_rows = [], []
    for pixels in reversed(rows):  # bottom-up
        opaque = [a >= 128 for (_, _, _, a) in pixels]
        mask_rows.append(padded(pack_bits([0 if o else 1 for o in opaque], 1)))
        if depth == 32:
            colour_rows.append(padded(b"".join(struct.pack("<BBBB", b, g, r, a)
                                               for (r, g, b, a) in pixels)))
        else:
            indices = [nearest(palette, p) if o else 0 for p, o in zip(pixels, opaque)]
            colour_rows.append(padded(pack_bits(indices, depth)))
    colour = b"".join(colour_rows)
    mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, depth, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    return header + table + colour + mask


def main():
    images = [(size, depth, image_bytes(size, depth)) for size in SIZES for depth in DEPTHS]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for size, depth, body in images:
        entries += struct.pack("<BBBBHHII", size, size, 16 if depth == 4 else 0, 0, 1, depth,
                               len(body), offset + len(data))
        data += body
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vantrel.ico")
    with open(path, "wb") as out:
        out.write(directory + entries + data)


if __name__ == "__main__":
    main()
