"""PNG files written from samples with nothing but zlib, so that the tests
know every pixel without asking a PNG library: every colour type and depth,
Adam7 interlacing, a palette and tRNS, and damage on request."""
import random
import struct
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
# Adam7: the first column and row of each pass and the steps between them.
PASSES = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def pack_row(samples, depth):
    """One row of samples (already flattened over channels) as PNG bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out = bytearray()
    per_byte = 8 // depth
    for start in range(0, len(samples), per_byte):
        byte = 0
        group = samples[start:start + per_byte]
        for i, s in enumerate(group):
            byte |= s << (8 - depth * (i + 1))
        out.append(byte)
    return bytes(out)


def image_data(pixels, width, height, channels, depth, interlace):
    """The filtered, uncompressed rows: filter 0 for the first row of each
    pass, "Sub" (1) for the others, so that decoders must undo a filter."""
    bpp = max(1, channels * depth // 8)
    raw = bytearray()
    passes = PASSES if interlace else ((0, 0, 1, 1),)
    for x0, y0, dx, dy in passes:
        first = True
        for y in range(y0, height, dy):
            xs = range(x0, width, dx)
            if not xs:
                continue
            row = pack_row([s for x in xs for s in pixels[y][x]], depth)
            if first:
                raw += b"\0" + row
            else:
                raw += b"\1" + bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 255 for i in range(len(row)))
            first = False
    return bytes(raw)


def png_bytes(pixels, colour_type, depth, palette=None, trns=None, interlace=False, extra=b""):
    """`pixels[y][x]` is a tuple of samples; `palette` a list of (r, g, b)."""
    height, width = len(pixels), len(pixels[0])
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    data = zlib.compress(image_data(pixels, width, height, CHANNELS[colour_type], depth, interlace), 9)
    return out + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def random_image(width, height, colour_type, depth, seed, palette_entries=None):
    """(pixels, palette) with random samples; palette indices stay within the palette."""
    rng = random.Random(seed)
    palette = None
    top = (1 << depth) - 1
    if colour_type == 3:
        entries = palette_entries or rng.randint(1, 1 << depth)
        palette = [tuple(rng.randrange(256) for _ in range(3)) for _ in range(entries)]
        top = entries - 1
    pixels = [[tuple(rng.randint(0, top) for _ in range(CHANNELS[colour_type])) for _ in range(width)]
              for _ in range(height)]
    return pixels, palette


def expected_rgb(pixels, colour_type, depth, palette):
    """Top-down RGB bytes as a viewer without colour management shows them,
    transparency dropped, 16-bit samples rounded to 8."""
    top = (1 << depth) - 1

    def eight(v):
        return (v * 255 + top // 2) // top

    out = bytearray()
    for row in pixels:
        for p in row:
            if colour_type == 3:
                out += bytes(palette[p[0]])
            elif colour_type in (0, 4):
                out += bytes([eight(p[0])] * 3)
            else:
                out += bytes(eight(v) for v in p[:3])
    return bytes(out)


def damaged(data, how):
    """A copy of a good PNG's bytes, broken one way."""
    idat = data.index(b"IDAT")
    if how == "crc":      # a checksum that does not match its chunk
        return data[:idat + 8] + bytes([data[idat + 8] ^ 0xFF]) + data[idat + 9:]
    if how == "truncated":  # the file ends inside the pixels
        return data[:idat + 10]
    if how == "ihdr":     # a width of zero
        return data[:16] + b"\0\0\0\0" + data[20:]
    if how == "signature":
        return b"\x89PNX" + data[4:]
    if how == "no-iend":  # every pixel there, the end missing
        return data[:data.index(b"IEND") - 4]
    raise ValueError(how)
