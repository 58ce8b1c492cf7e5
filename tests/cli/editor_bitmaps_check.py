#!/usr/bin/env python3
"""Packs the bitmaps that ImageMagick wrote into a skin directory and checks,
with a reader of its own, that each entry's block is the file's palette (or
masks) and pixels, and that --classic-headers takes none of their 124-byte
headers. Prints each problem; exits 1 when there is one.

Usage: editor_bitmaps_check.py <skin directory> <vantrel-pack> <scratch directory>
"""
import os, struct, subprocess, sys, zlib

skin, tool, scratch = sys.argv[1:4]
problems = []

def expected_block(data):
    """The file's palette (or masks) and pixels, read independently."""
    file_size, bits_offset = struct.unpack_from("<I4xI", data, 2)
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    used, = struct.unpack_from("<I", data, 46)
    if bits in (16, 32):
        entries, at = (3, 54) if compression == 3 else (0, 0)
    else:
        full = {1: 2, 4: 16, 8: 256}.get(bits, 0)
        entries, at = (used if 0 < used < full else full), 14 + header_size
    stride = (width * bits + 31) // 32 * 4
    size = file_size - bits_offset
    if compression not in (1, 2):
        size = min(size, stride * height)
    return header_size, compression, stride * height, data[at:at + 4 * entries] + data[bits_offset:bits_offset + size]

files = sorted(os.listdir(skin), key=lambda n: int(n.split(".")[0]))
wanted = [expected_block(open(os.path.join(skin, name), "rb").read()) for name in files]
if any(header != 124 for header, *_ in wanted):
    problems.append("ImageMagick did not write 124-byte headers: %s" % [w[0] for w in wanted])
if not any(compression == 1 and len(block) > raw for _, compression, raw, block in wanted):
    problems.append("no run-length stream longer than its raw pixels among the fixtures")

pack_path = os.path.join(scratch, "skin.res")
run = subprocess.run([tool, "-o", pack_path, skin], capture_output=True, text=True)
if run.returncode != 0 or "Data prepared successfull..." not in run.stderr:
    problems.append("vantrel-pack did not take every file:\n" + run.stderr)
else:
    pack = open(pack_path, "rb").read()
    count, data_offset = struct.unpack_from("<H2xI", pack, 8)
    if count != len(files):
        problems.append("%d entries for %d files" % (count, len(files)))
    for i in range(min(count, len(files))):
        size, offset = struct.unpack_from("<II", pack, 16 + 36 * i + 4)
        block = zlib.decompress(pack[data_offset + offset:data_offset + offset + size])
        if block != wanted[i][3]:
            problems.append("%s: the block is not the file's palette and pixels" % files[i])

run = subprocess.run([tool, "--classic-headers", "-o", pack_path, skin], capture_output=True, text=True)
if run.stderr.count("!!!Error loading file ") != len(files):
    problems.append("--classic-headers took a 124-byte header:\n" + run.stderr)
elif struct.unpack_from("<H", open(pack_path, "rb").read(), 8)[0] != 0:
    problems.append("--classic-headers wrote entries")

for problem in problems:
    print("FAIL:", problem)
sys.exit(1 if problems else 0)
