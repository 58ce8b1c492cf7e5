#!/usr/bin/env python3
"""Checks one pack against the directory it was made from, with a reader of
its own: the entries must be the loadable BMP files in the order NTFS lists
them, each with the reader's description and its palette and pixels as the
block. Prints the ids in pack order; exits 1, each problem on standard
error, when the pack differs.

Usage: check-pack-files.py <pack> <directory>
"""
import os, re, struct, sys, zlib

pack_path, directory = sys.argv[1], sys.argv[2]

def palette_entries(bits, compression, used):
    table = {1: 2, 2: 4, 4: 16, 8: 256}.get(bits, 3 if bits in (16, 32) and compression == 3 else 0)
    if bits not in (1, 2, 4, 8, 16, 32) or table == 0:
        return table
    return used if 0 < used < table else table

def read_bitmap(path):
    """(description, palette + pixels) as the program's reader delivers them, or None."""
    data = open(path, "rb").read()
    if len(data) < 18 or data[:2] != b"BM":
        return None
    file_size, bits_offset = struct.unpack_from("<I4xI", data, 2)
    header_size, = struct.unpack_from("<I", data, 14)
    if header_size == 12:
        if len(data) < 26:
            return None
        width, height, _, bits = struct.unpack_from("<HHHH", data, 18)
        compression = used = 0
        position, entry_bytes = 26, 3
    elif header_size == 40:
        if len(data) < 54:
            return None
        width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
        used, = struct.unpack_from("<I", data, 46)
        position, entry_bytes = 54, 4
    else:
        return None
    entries = palette_entries(bits, compression, used)
    palette = b""
    for i in range(entries):
        entry = data[position + i * entry_bytes: position + (i + 1) * entry_bytes]
        if len(entry) < entry_bytes:
            return None
        palette += entry[:3] + (entry[3:] if entry_bytes == 4 else b"\0")
    stride = 4 * ((width * bits + 31) // 32)
    size = file_size - bits_offset
    # A run-length stream is taken whole; raw rows no further than they reach.
    if stride * height < size and not (compression in (1, 2) and stride * height > 0):
        size = stride * height
    if size < 0 or (size > 0 and bits_offset + size > len(data)):
        return None
    desc = (width, height, bits, len(palette), used, compression)
    return desc, palette + data[bits_offset: bits_offset + size]

def element_id(name):
    m = re.match(r"\s*([+-]?[0-9]+)", name.split(".", 1)[0])
    value = int(m.group(1)) if m else 0
    return max(-2**31, min(2**31 - 1, value))

def ntfs_order(name):
    """The UTF-16 units of the name upper-cased letter by letter, as NTFS sorts."""
    upper = "".join(c.upper() if len(c.upper()) == 1 else c for c in name)
    return upper.encode("utf-16-be", "surrogatepass"), name

names = sorted((n for n in os.listdir(directory)
                if n.lower().endswith(".bmp") and not os.path.isdir(os.path.join(directory, n))),
               key=ntfs_order)
images = [(n, read_bitmap(os.path.join(directory, n))) for n in names]
images = [(n, image) for n, image in images if image is not None]

pack = open(pack_path, "rb").read()
magic, version, hi_res, count, reserved, data_offset = struct.unpack_from("<IHHHHI", pack)
problems = []
if count != len(images):
    problems.append(f"{count} entries for {len(images)} loadable files")
position = data_offset
for index, (name, (desc, block)) in enumerate(images[:count]):
    entry = struct.unpack_from("<iIIiiHHIII", pack, 16 + 36 * index)
    eid, size, offset, width, height, bits, _, palette_bytes, used, compression = entry
    if eid != element_id(name):
        problems.append(f"entry {index}: id {eid}, but the file is {name}")
    described = (width, height, bits, palette_bytes, used, compression)
    if described != desc:
        problems.append(f"entry {index} ({name}): description {described} differs from the file's {desc}")
    stream = zlib.decompressobj()
    try:
        inflated = stream.decompress(pack[position: position + size]) + stream.flush()
    except zlib.error as error:
        problems.append(f"entry {index} ({name}): {error}")
        inflated = None
    if inflated is not None and (inflated != block or not stream.eof or stream.unused_data):
        problems.append(f"entry {index} ({name}): the block is not the file's palette and pixels")
    position += size
if position != len(pack):
    problems.append(f"the file is {len(pack)} bytes long, the entries account for {position}")
for problem in problems:
    print(f"parity: {pack_path}: {problem}", file=sys.stderr)
print(" ".join(str(struct.unpack_from("<i", pack, 16 + 36 * i)[0]) for i in range(count)))
sys.exit(1 if problems else 0)
