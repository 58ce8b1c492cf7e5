#!/usr/bin/env python3
"""Packs put together entry by entry for the shell tests, each block deflated
from pieces so that a huge block is never whole, and the pixels that two of
the blocks made here are known to show.

  hand_built_pack.py <pack> <entry>...
      Writes the pack. Each entry is "id width height bitCount paletteBytes
      coloursUsed compression pieces", pieces a Python expression for the
      block's bytes before compression, as an iterable of pieces; it may
      name this module's functions.
  hand_built_pack.py --run-length-rgb
      The 16 x 16 picture of run_length_pieces: its rows top first, each as
      the hex digits of its RGB bytes.
  hand_built_pack.py --cycling-rgb <width> <row>...
      Stored rows of cycling_rows (0 is the bottom), each as the hex digits
      of its RGB bytes.
"""
import struct
import sys
import zlib

ENTRY = "<iIIiiHHIII"


def deflated(pieces):
    deflate = zlib.compressobj(9)
    return b"".join(deflate.compress(piece) for piece in pieces) + deflate.flush()


def pack_bytes(entries):
    """A low-resolution pack of (id, width, height, bitCount, paletteBytes,
    coloursUsed, compression, deflated block) entries."""
    table, blocks = b"", b""
    for id_, width, height, bits, palette, used, compression, block in entries:
        table += struct.pack(ENTRY, id_, len(block), len(blocks), width, height, bits, 0, palette, used,
                             compression)
        blocks += block
    return struct.pack("<IHHHHI", 0x00534552, 1, 0, len(entries), 0, 16 + 36 * len(entries)) + table + blocks


def run_length_pieces(mib_of_line_ends):
    """The block of a 16 x 16 RLE8 image of two colours whose stored row r
    holds r + 1 pixels of index 1, the rest index 0; the stream then goes on
    with the given MiB of ends of lines."""
    return [bytes([0x20, 0x40, 0x60, 0, 0, 0, 0xF0, 0]) +
            bytes(b for r in range(16) for b in (r + 1, 1, 0, 0))] + [bytes(1 << 20)] * mib_of_line_ends


def cycling_row(width, row):
    """Stored row `row` of a 24-bit image: bytes (3x + row) mod 251, blue first."""
    start = row % 251
    return bytes(i % 251 for i in range(start, start + 3 * width))


def cycling_rows(width, height):
    stride = 3 * width
    row_bytes = bytes(i % 251 for i in range(stride + 251))
    return (row_bytes[r % 251:r % 251 + stride] for r in range(height))


def rgb_hex(bgr_row):
    return bytes(b for x in range(0, len(bgr_row), 3) for b in bgr_row[x:x + 3][::-1]).hex()


def main(arguments):
    if arguments == ["--run-length-rgb"]:
        for y in range(16):
            print("".join("f00000" if x < 16 - y else "604020" for x in range(16)))
        return 0
    if len(arguments) >= 2 and arguments[0] == "--cycling-rgb":
        width = int(arguments[1])
        for row in arguments[2:]:
            print(rgb_hex(cycling_row(width, int(row))))
        return 0
    if len(arguments) < 1 or arguments[0].startswith("--"):
        print(__doc__, file=sys.stderr)
        return 2
    entries = []
    for entry in arguments[1:]:
        *fields, pieces = entry.split(" ", 7)
        entries.append(tuple(int(field) for field in fields) + (deflated(eval(pieces)),))
    with open(arguments[0], "wb") as out:
        out.write(pack_bytes(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
