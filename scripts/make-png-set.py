#!/usr/bin/env python3
"""Writes PNG images of every colour type and depth, interlaced and not, of
odd sizes, into a directory: elements 500 on, every third one named .PNG in
capitals (tests/support/png_maker.py makes them).

Usage: make-png-set.py <directory>
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import png_maker as m  # noqa: E402

number = 500
for colour_type, depths in sorted(m.DEPTHS.items()):
    for depth in depths:
        for interlace in (False, True):
            pixels, palette = m.random_image(11 + number % 7, 5 + number % 9, colour_type, depth, number)
            name = f"{number}.PNG" if number % 3 == 0 else f"{number}.png"
            with open(os.path.join(sys.argv[1], name), "wb") as out:
                out.write(m.png_bytes(pixels, colour_type, depth, palette, interlace=interlace))
            number += 1
