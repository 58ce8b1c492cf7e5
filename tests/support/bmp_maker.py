"""BMP files written byte by byte from rows the caller knows: the file and
information headers (the 12-byte core one or the 40-byte one), rows packed
at any depth, run-length rows (RLE8, RLE4), bit-field masks. The sample
skins (scripts/make-samples.py) and the tests' Python write their bitmaps
through it."""
import struct


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_indexed_row(indices, bits, width):
    row = bytearray(stride(width, bits))
    per_byte = 8 // bits
    for x, index in enumerate(indices):
        shift = 8 - bits * (x % per_byte + 1)
        row[x // per_byte] |= index << shift
    return bytes(row)


def pack_true_row(colours, bits, width, bitfields):
    out = bytearray()
    for r, g, b in colours:
        if bits == 24:
            out += bytes((b, g, r))
        elif bits == 32:
            out += bytes((b, g, r, 0))
        elif bitfields:  # 5-6-5
            out += struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
        else:  # 5-5-5
            out += struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
    out += bytes(stride(width, bits) - len(out))
    return bytes(out)


def runs(indices):
    """(index, length) runs of equal neighbours."""
    result = []
    for index in indices:
        if result and result[-1][0] == index and result[-1][1] < 255:
            result[-1][1] += 1
        else:
            result.append([index, 1])
    return result


def rle_row(indices, nibbles):
    """One row in RLE8 or RLE4: runs of two or more in encoded mode, other
    stretches of three or more in absolute mode, then the end of the line."""
    out = bytearray()
    pending = []

    def flush_literals():
        while pending:
            chunk = pending[:254 if nibbles else 255]
            del pending[:len(chunk)]
            if len(chunk) < 3:
                for index in chunk:
                    out.extend((1, index << 4 if nibbles else index))
                continue
            out.extend((0, len(chunk)))
            if nibbles:
                data = bytes((chunk[i] << 4) | (chunk[i + 1] if i + 1 < len(chunk) else 0)
                             for i in range(0, len(chunk), 2))
            else:
                data = bytes(chunk)
            out.extend(data)
            if len(data) % 2:
                out.append(0)

    for index, length in runs(indices):
        if length == 1:
            pending.append(index)
            continue
        flush_literals()
        out.extend((length, (index << 4 | index) if nibbles else index))
    flush_literals()
    out.extend((0, 0))
    return bytes(out)


def masks(bits):
    """The channel masks of a bit-field image: 5-6-5 at 16 bits, 8-8-8 at 32."""
    return struct.pack("<III", *((0xF800, 0x07E0, 0x001F) if bits == 16 else (0xFF0000, 0xFF00, 0xFF)))


def bmp_file(width, height, bits, pixels, colour_table=b"", core=False, compression=0, colours_used=0,
             pels_per_metre=2835):
    """The whole file: headers, the colour table as given (palette entries of
    three bytes behind a core header, four otherwise, or masks), pixels."""
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                           pels_per_metre, pels_per_metre, colours_used, 0)
    offset = 14 + len(info) + len(colour_table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + info + colour_table + pixels
