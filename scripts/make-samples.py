#!/usr/bin/env python3
"""Draws skin images and writes them as BMP files of every kind Vantrel reads.

    make-samples.py [--set skin|large|edge] OUTDIR

skin   the bundled sample skin (samples/skin): small elements in every header,
       depth and compression the reader accepts, named 1.bmp, 2.bmp, ...
large  a few screen-sized images (backgrounds of a high-resolution skin)
edge   names and files at the edges of the conversion: leading zeros and
       signs, two dots, a capital extension, signs that sort behind the
       letters, a file that fails to load, one whose file size field limits
       its pixel data, empty images

The output is the same byte for byte on every run: no randomness, no clock.
The files are encoded by tests/support/bmp_maker.py, the tests' own writer.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import bmp_maker as bmp  # noqa: E402

# ---- drawing -----------------------------------------------------------------

# Digits and the two dialer keys in a 3 x 5 font, one string per row.
GLYPHS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
    "*": ["#.#", ".#.", "###", ".#.", "#.#"],
    "#": ["#.#", "###", "#.#", "###", "#.#"],
}


class Canvas:
    """An RGB raster, row 0 at the top."""

    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.rows = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.rows[y][x] = colour

    def vertical_gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(self.height - 1, 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.rows[y] = [colour] * self.width

    def rounded_box(self, x0, y0, x1, y1, radius, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + radius - x, 0, x - (x1 - 1 - radius))
                dy = max(y0 + radius - y, 0, y - (y1 - 1 - radius))
                if dx * dx + dy * dy <= radius * radius:
                    self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour, inner=0):
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if inner * inner <= d <= radius * radius:
                    self.put(x, y, colour)

    def text(self, x, y, chars, scale, colour):
        for char in chars:
            for row, line in enumerate(GLYPHS[char]):
                for col, mark in enumerate(line):
                    if mark == "#":
                        self.fill(x + col * scale, y + row * scale,
                                  x + (col + 1) * scale, y + (row + 1) * scale, colour)
            x += 4 * scale

    def colours(self):
        seen = {}
        for row in self.rows:
            for colour in row:
                seen.setdefault(colour, len(seen))
        return list(seen)


def key_button(width, height, label, face, edge=(40, 40, 48)):
    canvas = Canvas(width, height, (20, 20, 24))
    canvas.rounded_box(0, 0, width, height, min(width, height) // 4, edge)
    canvas.rounded_box(2, 2, width - 2, height - 2, min(width, height) // 4 - 1, face)
    scale = max(1, min(width // (4 * len(label) + 1), height // 7))
    text_width = (4 * len(label) - 1) * scale
    canvas.text((width - text_width) // 2, (height - 5 * scale) // 2, label, scale, (250, 250, 250))
    return canvas


def background(width, height, top, bottom, stripe):
    canvas = Canvas(width, height)
    canvas.vertical_gradient(top, bottom)
    for y in range(0, height, max(height // 8, 2)):
        canvas.fill(0, y, width, y + 1, stripe)
    return canvas


def status_icon(size, colour, ring):
    canvas = Canvas(size, size, (0, 0, 0))
    canvas.disc(size // 2, size // 2, size // 2 - 1, ring, inner=size // 2 - 3)
    canvas.disc(size // 2, size // 2, size // 4, colour)
    return canvas


def caller_panel(width, height, gradient=True):
    """A panel with lines of digits, the nearest a skin comes to text."""
    canvas = Canvas(width, height, (20, 40, 80))
    if gradient:
        canvas.vertical_gradient((30, 60, 110), (10, 20, 40))
    canvas.fill(2, 2, width - 2, 3, (200, 200, 220))
    for line, number in enumerate(["5551234", "89#*012", "3141592"]):
        canvas.text(4, 6 + line * 8, number, 1, (230, 230, 160))
    return canvas


def signal_bars(width, height, bars, colour):
    canvas = Canvas(width, height, (0, 0, 0))
    step = width // bars
    for i in range(bars):
        top = height - (i + 1) * height // bars
        canvas.fill(i * step + 1, top, (i + 1) * step - 1, height, colour)
    return canvas


# ---- BMP encoding --------------------------------------------------------------

def palette_for(canvas, size):
    """The canvas's colours, first seen first, padded to `size` entries."""
    colours = canvas.colours()
    if len(colours) > size:
        raise ValueError(f"{len(colours)} colours do not fit a palette of {size}")
    return colours + [(0, 0, 0)] * (size - len(colours))


def encode_bmp(canvas, bits, core=False, compression=0, colours_used=0, palette_size=None):
    width, height = canvas.width, canvas.height
    indexed = bits <= 8
    table = 1 << bits if indexed else 0
    if indexed:
        # The entries the file carries: the table's, or fewer when colours
        # used says so.
        entries = palette_size or (min(colours_used, table) if colours_used else table)
        palette = palette_for(canvas, entries)
        lookup = {colour: i for i, colour in reversed(list(enumerate(palette)))}
        rows = [[lookup[c] for c in row] for row in canvas.rows]
    bottom_up = list(reversed(canvas.rows if not indexed else rows))

    if compression in (1, 2):
        pixels = b"".join(bmp.rle_row(row, compression == 2) for row in bottom_up) + b"\x00\x01"
    elif indexed:
        pixels = b"".join(bmp.pack_indexed_row(row, bits, width) for row in bottom_up)
    else:
        pixels = b"".join(bmp.pack_true_row(row, bits, width, compression == 3) for row in bottom_up)

    if indexed:
        entry = (lambda r, g, b: bytes((b, g, r))) if core else (lambda r, g, b: bytes((b, g, r, 0)))
        colour_table = b"".join(entry(*colour) for colour in palette)
    elif compression == 3 and not core:
        colour_table = bmp.masks(bits)
    else:
        colour_table = b""
    return bmp.bmp_file(width, height, bits, pixels, colour_table, core=core, compression=compression,
                        colours_used=colours_used)


# ---- the sets --------------------------------------------------------------------

GREEN, RED, GREY, BLUE = (40, 150, 60), (170, 40, 40), (90, 90, 100), (40, 80, 160)


def skin_images():
    """(canvas, encoding) for each element of the sample skin, in id order."""
    keys = "123456789*0#"
    images = []
    # The twelve dialer keys, spread over the indexed depths and headers.
    kinds = [
        dict(bits=4), dict(bits=4, core=True), dict(bits=8), dict(bits=8, core=True),
        dict(bits=4, compression=2), dict(bits=8, compression=1), dict(bits=8, colours_used=16),
        dict(bits=4, colours_used=6), dict(bits=8, colours_used=300), dict(bits=24),
        dict(bits=16), dict(bits=16, compression=3),
    ]
    for label, kind in zip(keys, kinds):
        images.append((key_button(36, 28, label, GREY), kind))
    images += [
        (key_button(60, 28, "1", GREEN), dict(bits=8, compression=1)),        # call
        (key_button(60, 28, "0", RED), dict(bits=4, compression=2)),          # hang up
        (background(64, 48, (10, 30, 70), (0, 0, 10), (30, 50, 90)), dict(bits=24)),
        (background(48, 64, (60, 10, 40), (5, 0, 5), (90, 30, 60)), dict(bits=32)),
        (background(50, 40, (20, 60, 20), (0, 10, 0), (40, 90, 40)), dict(bits=32, compression=3)),
        (background(33, 21, (70, 70, 70), (10, 10, 10), (120, 120, 120)), dict(bits=24, core=True)),
        (background(31, 17, (0, 60, 80), (0, 5, 10), (0, 90, 120)), dict(bits=16)),
        (background(31, 17, (80, 60, 0), (10, 5, 0), (120, 90, 0)), dict(bits=24, colours_used=5)),
        (status_icon(16, GREEN, GREEN), dict(bits=1)),
        (status_icon(16, RED, RED), dict(bits=1, core=True)),
        (status_icon(13, BLUE, (220, 220, 220)), dict(bits=2)),
        (status_icon(24, BLUE, (240, 240, 240)), dict(bits=4, core=True)),
        (signal_bars(20, 12, 4, (250, 250, 250)), dict(bits=1)),
        (signal_bars(20, 12, 5, GREEN), dict(bits=2, colours_used=2)),
        (signal_bars(27, 9, 3, RED), dict(bits=8, compression=1, colours_used=3)),
        (caller_panel(64, 32), dict(bits=8)),
        (caller_panel(64, 32), dict(bits=16, compression=3, colours_used=2)),
        (caller_panel(40, 32, gradient=False), dict(bits=4, compression=2, colours_used=16)),
        (key_button(37, 23, "*", BLUE), dict(bits=32)),
        (key_button(37, 23, "#", BLUE), dict(bits=8, core=True)),
    ]
    return images


def write_skin(outdir):
    for number, (canvas, kind) in enumerate(skin_images(), start=1):
        write(outdir, f"{number}.bmp", encode_bmp(canvas, **kind))


def write_large(outdir):
    write(outdir, "1.bmp", encode_bmp(background(480, 640, (10, 30, 70), (0, 0, 10),
                                                  (30, 50, 90)), bits=24))
    write(outdir, "2.bmp", encode_bmp(caller_panel(240, 96), bits=8, compression=1))
    write(outdir, "3.bmp", encode_bmp(key_button(160, 120, "5", GREY), bits=16, compression=3))
    write(outdir, "4.bmp", encode_bmp(background(320, 240, (60, 10, 40), (5, 0, 5),
                                                  (90, 30, 60)), bits=32))


def write_edge(outdir):
    button = key_button(20, 16, "7", GREY)
    write(outdir, "007.bmp", encode_bmp(button, bits=8))          # id 7
    write(outdir, "10.old.bmp", encode_bmp(button, bits=4))       # id 10: the first dot counts
    write(outdir, "-3.bmp", encode_bmp(button, bits=24))          # id -3
    write(outdir, "abc.bmp", encode_bmp(signal_bars(16, 8, 4, GREEN), bits=1))  # id 0
    write(outdir, "5a.bmp", encode_bmp(button, bits=16))          # id 5
    write(outdir, "99999999999.bmp", encode_bmp(button, bits=32))  # held to 2147483647
    write(outdir, "8.BMP", encode_bmp(button, bits=8, core=True))  # capital extension
    write(outdir, "4.bmp", b"BM" + bytes(12))                     # header cut short: left out
    limited = bytearray(encode_bmp(button, bits=24))
    struct.pack_into("<I", limited, 2, len(limited) - 100)        # file size limits the pixels
    write(outdir, "6.bmp", bytes(limited))
    write(outdir, "9.bmp", encode_bmp(Canvas(0, 5), bits=8))      # no pixels at all
    # Signs between the upper- and lower-case letters: NTFS lists them behind
    # the letters, a lower-case order would put them in front.
    write(outdir, "_2.bmp", encode_bmp(button, bits=4))           # id 0
    write(outdir, "[1.bmp", encode_bmp(button, bits=8, core=True))  # id 0
    write(outdir, "readme.txt", b"not a bitmap\n")
    os.makedirs(os.path.join(outdir, "3.bmp"), exist_ok=True)     # a directory is no image


def write(outdir, name, data):
    with open(os.path.join(outdir, name), "wb") as file:
        file.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--set", choices=("skin", "large", "edge"), default="skin")
    parser.add_argument("outdir")
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    {"skin": write_skin, "large": write_large, "edge": write_edge}[args.set](args.outdir)


if __name__ == "__main__":
    main()
