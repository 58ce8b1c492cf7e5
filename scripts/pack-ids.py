#!/usr/bin/env python3
"""Prints the ids of a pack's entries in table order, on one line.

Usage: pack-ids.py <pack>
"""
import struct, sys
pack = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", pack, 8)[0]
print(" ".join(str(struct.unpack_from("<i", pack, 16 + 36 * i)[0]) for i in range(count)))
