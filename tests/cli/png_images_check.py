#!/usr/bin/env python3
"""PNG images in and out of vantrel-pack, against PNG files written here from
known samples (png_maker.py): every colour type and depth, interlaced and
not, odd sizes and one wider than 2000 pixels, damaged ones. Each packed
element must be the stated bitmap (depth, palette length) and, extracted as
BMP and read by ImageMagick, show the PNG's own RGB; extracted as PNG it must
give the same pixels back. Prints each problem; exits 1 when there is one.

Usage: png_images_check.py <vantrel-pack> <scratch directory> <ImageMagick's convert>
"""
import os, struct, subprocess, sys, zlib
import png_maker as m

tool, scratch, convert = sys.argv[1:4]
problems = []

def check(condition, what):
    if not condition:
        problems.append(what)

def run(*arguments):
    done = subprocess.run([tool, *arguments], capture_output=True, text=True)
    return done.returncode, done.stderr

def windows_path(path):
    return "Z:" + path.replace("/", "\\") if os.environ.get("VANTREL_PACK_WINDOWS") else path

def rgb_of(path):
    return subprocess.run([convert, path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout

def idat_of(path):
    data, at, stream = open(path, "rb").read(), 8, b""
    while at < len(data):
        length, = struct.unpack_from(">I", data, at)
        if data[at + 4:at + 8] == b"IDAT":
            stream += data[at + 8:at + 8 + length]
        at += 12 + length
    return stream

def entries(pack):
    data = open(pack, "rb").read()
    count, = struct.unpack_from("<H", data, 8)
    fields = [struct.unpack_from("<IIIiiHHIII", data, 16 + 36 * i) for i in range(count)]
    return {f[0]: {"bits": f[5], "palette": f[7], "used": f[8], "compression": f[9]} for f in fields}

# Sizes from 1 x 1 to 33 x 33, in turn; each colour type and depth, each
# interlaced and not. The bitmap each must become: depth and palette length.
SIZES = [(1, 1), (2, 3), (7, 5), (8, 8), (13, 7), (17, 33), (33, 33), (33, 1), (5, 31)]
cases = {}
element = 100
for colour_type, depths in sorted(m.DEPTHS.items()):
    for depth in depths:
        for interlace in (False, True):
            width, height = SIZES[element % len(SIZES)]
            pixels, palette = m.random_image(width, height, colour_type, depth, element)
            if colour_type == 3:
                bits, used = {1: 1, 2: 4, 4: 4, 8: 8}[depth], len(palette)
            elif colour_type in (0, 4):
                bits, used = ({1: 1, 2: 4, 4: 4}.get(depth, 8), 1 << min(depth, 8))
            else:
                bits, used = 24, 0
            cases[element] = (pixels, colour_type, depth, palette, interlace, bits, used)
            element += 1
# Wider than 2000, palette and colour; a full palette; transparency of each
# kind; chunks that change nothing of the pixels as stored.
wide, wide_palette = m.random_image(2001, 3, 3, 4, 1)
cases[200] = (wide, 3, 4, wide_palette, True, 4, len(wide_palette))
cases[201] = (m.random_image(2003, 2, 2, 8, 2)[0], 2, 8, None, False, 24, 0)
full, full_palette = m.random_image(16, 16, 3, 8, 3, palette_entries=256)
cases[202] = (full, 3, 8, full_palette, False, 8, 256)
extras = {
    203: (b"\x00\x80", b""),                                                  # tRNS of a palette image
    204: (b"\x00\x01\x00\x02\x00\x03", b""),                                  # tRNS of a colour
    205: (None, m.chunk(b"gAMA", struct.pack(">I", 100000)) + m.chunk(b"tEXt", b"Title\0skin")),
}
for number, (trns, extra) in extras.items():
    colour_type, depth = (3, 8) if number == 203 else (2, 8)
    pixels, palette = m.random_image(9, 4, colour_type, depth, number)
    cases[number] = (pixels, colour_type, depth, palette, False, 8 if colour_type == 3 else 24,
                     len(palette) if palette else 0, trns, extra)

skin = os.path.join(scratch, "skin")
os.mkdir(skin)
for number, case in cases.items():
    pixels, colour_type, depth, palette, interlace = case[:5]
    trns, extra = (case[7], case[8]) if len(case) > 7 else (None, b"")
    name = f"{number}.PNG" if number == 201 else f"{number}.png"  # the ending in any case
    with open(os.path.join(skin, name), "wb") as out:
        out.write(m.png_bytes(pixels, colour_type, depth, palette, trns, interlace, extra))

# Damaged files: refused while the header is read, or later while the
# pixels are decoded; each left out with libpng's words, the others packed.
good = m.png_bytes(*m.random_image(6, 6, 2, 8, 9)[:1], 2, 8)
damage = {300: "ihdr", 301: "signature", 302: "crc", 303: "truncated"}
for number, how in damage.items():
    with open(os.path.join(skin, f"{number}.png"), "wb") as out:
        out.write(m.damaged(good, how))
# A PNG named .bmp, and a bitmap named .png, are told what they are and how
# to name them.
with open(os.path.join(skin, "400.bmp"), "wb") as out:
    out.write(good)
with open(os.path.join(skin, "401.png"), "wb") as out:
    out.write(b"BM" + bytes(60))

pack = os.path.join(scratch, "skin.res")
status, err = run("-o", windows_path(pack), windows_path(skin))
check(status == 0, f"packing ends with {status}: {err}")
lines = err.splitlines()
for number, how in damage.items():
    said = [l for l in lines if f"{number}.png: not a valid PNG: " in l]
    check(len(said) == 1, f"{number}.png ({how}) is not left out with libpng's words: {said}")
check(any("400.bmp: not a BMP file (it is a PNG image): name it .png to pack it" in l for l in lines),
      "the PNG named .bmp is not told to be named .png")
check(any("401.png: not a valid PNG: Not a PNG file (it is a bitmap: name it .bmp)" in l for l in lines),
      "the bitmap named .png is not told to be named .bmp")
left_out = [l.split(": not a valid PNG")[0][-7:] for l in lines if "not a valid PNG" in l]
# Refused with the files in their order; damage in the pixels told once all
# files were read, in their order too.
check(left_out == ["300.png", "301.png", "401.png", "302.png", "303.png"],
      f"images left out are not told in list order: {left_out}")
for number, text in [(203, "marks transparent colours (tRNS)"), (204, "marks transparent colours (tRNS)"),
                     (122, "carries an alpha channel"), (108, "16-bit samples")]:
    check(any(f"{number}.png: the PNG " in l and text in l for l in lines), f"no warning '{text}' for {number}.png")

packed = entries(pack)
check(sorted(packed) == sorted(cases), f"elements packed: {sorted(packed)}")
for number, case in cases.items():
    entry = packed.get(number)
    if entry:
        check((entry["bits"], entry["used"], entry["palette"], entry["compression"]) ==
              (case[5], case[6], 4 * case[6], 0), f"{number}.png becomes {entry}, not {case[5:7]}")

# The same pack from one job and from many.
for jobs in ("1", "5"):
    again = os.path.join(scratch, f"jobs{jobs}.res")
    run("-q", "-j", jobs, "-o", windows_path(again), windows_path(skin))
    check(open(again, "rb").read() == open(pack, "rb").read(), f"--jobs {jobs} gives another pack")

# Extracted as BMP: the PNG's RGB; extracted as PNG: the same pixels, the
# palette images as palette PNGs of their depth.
bmps, pngs = os.path.join(scratch, "bmp"), os.path.join(scratch, "png")
check(run("-q", "--extract", windows_path(pack), windows_path(bmps))[0] == 0, "--extract fails")
status, err = run("-q", "--extract", "--png", windows_path(pack), windows_path(pngs))
check(status == 0, f"--extract --png ends with {status}: {err}")
for number, case in cases.items():
    pixels, colour_type, depth, palette = case[:4]
    expected = m.expected_rgb(pixels, colour_type, depth, palette)
    check(rgb_of(os.path.join(bmps, f"{number}.bmp")) == expected, f"{number}.bmp shows other pixels")
    extracted = os.path.join(pngs, f"{number}.png")
    check(rgb_of(extracted) == expected, f"{number}.png extracted shows other pixels")
    ihdr = open(extracted, "rb").read()[16:29]
    kind = (ihdr[8], ihdr[9])
    want = (case[5], 3) if case[5] <= 8 else (8, 2)
    check(kind == want, f"{number}.png is extracted as depth/colour type {kind}, not {want}")
    # A file that is kept: deflated at level 9 (the stream's header says so),
    # palette rows unfiltered as libpng chooses for them.
    stream = idat_of(extracted)
    check(stream[1] >> 6 == 3, f"{number}.png is not deflated at level 9 (FLEVEL {stream[1] >> 6})")
    if want[1] == 3:
        rows = zlib.decompress(stream)
        row_bytes = 1 + (struct.unpack_from(">I", ihdr)[0] * want[0] + 7) // 8
        filters = set(rows[::row_bytes])
        check(filters == {0}, f"{number}.png's palette rows are filtered: {filters}")

# Existing files stay unless --force; a repeated element gets its number.
status, err = run("--extract", "--png", windows_path(pack), windows_path(pngs))
check(status == 1 and "exists; not replaced" in err, "--extract --png replaces files without --force")
check(run("-q", "--extract", "--png", "--force", windows_path(pack), windows_path(pngs))[0] == 0,
      "--force does not replace them")
twice = os.path.join(scratch, "twice")
os.mkdir(twice)
with open(os.path.join(twice, "7.png"), "wb") as out:
    out.write(good)
with open(os.path.join(twice, "7.bmp"), "wb") as out:
    out.write(open(os.path.join(bmps, "100.bmp"), "rb").read())
status, err = run("-o", windows_path(os.path.join(scratch, "twice.res")), windows_path(twice))
check("element 7 comes from 2 files" in err, f"no warning for 7.bmp and 7.png: {err}")
run("-q", "--extract", "--png", windows_path(os.path.join(scratch, "twice.res")), windows_path(twice + "-out"))
check(sorted(os.listdir(twice + "-out")) == ["7.1.png", "7.png"], f"repeated: {os.listdir(twice + '-out')}")

# --strict refuses transparency; --classic-headers takes no PNG at all.
status, err = run("--strict", "-o", windows_path(os.path.join(scratch, "strict.res")), windows_path(skin))
check(status == 1 and "no pack written" in err, "--strict packs despite the PNG warnings")
only_png = os.path.join(scratch, "only-png")
os.mkdir(only_png)
with open(os.path.join(only_png, "1.png"), "wb") as out:
    out.write(good)
status, err = run("--classic-headers", "-o", windows_path(os.path.join(scratch, "c.res")), windows_path(only_png))
check(status == 1 and "no *.bmp file found" in err, f"--classic-headers takes a PNG: {err}")
status, err = run("--classic-headers", "-o", windows_path(os.path.join(scratch, "c.res")), windows_path(skin))
check("400.bmp: not a BMP file (it is a PNG image): name it .png to pack it without --classic-headers" in err,
      "--classic-headers does not say that a PNG is packed without it")

for problem in problems:
    print("FAIL:", problem)
sys.exit(1 if problems else 0)
