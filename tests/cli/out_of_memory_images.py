#!/usr/bin/env python3
"""The images of out_of_memory_test.sh, written into the current directory.

  out_of_memory_images.py noise
      png/1.png ... png/60.png and bmp/1.bmp ... bmp/60.bmp: VGA images of
      noise, as PNG files (stored, so that making them is quick) and as BMP
      files; their blocks hardly compress.
  out_of_memory_images.py tall
      tall/1.bmp: a black 2828 x 2828 24-bit image.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bmp_maker  # noqa: E402


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def bmp_bytes(width, height, pixels):
    """A 24-bit bitmap with the 40-byte header, rows already padded."""
    return bmp_maker.bmp_file(width, height, 24, pixels, pels_per_metre=0)


def noise():
    width, height = 480, 640
    for i in range(1, 61):
        noise = os.urandom(width * 3 * height)
        rows = b"".join(b"\0" + noise[y * width * 3:(y + 1) * width * 3] for y in range(height))
        with open("png/%d.png" % i, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))
        with open("bmp/%d.bmp" % i, "wb") as bmp:
            bmp.write(bmp_bytes(width, height, noise))  # rows of 1440 bytes need no padding


def tall():
    side = 2828
    with open("tall/1.bmp", "wb") as bmp:
        bmp.write(bmp_bytes(side, side, bytes(((side * 3 + 3) & ~3) * side)))


if __name__ == "__main__":
    if sys.argv[1:] == ["noise"]:
        noise()
    elif sys.argv[1:] == ["tall"]:
        tall()
    else:
        sys.exit(__doc__)
