#!/usr/bin/env bash
# The Windows program's batch run (under Wine), vantrel-pack and
# vantrel-pack.exe (under Wine; by default and with --classic-headers) must
# write byte-identical packs from the same images, at both resolutions, and
# every block must inflate to exactly the palette and pixel bytes of its
# source file, which an independent reading of the BMP files below decides.
# Both tools must print the same --list lines and extract the same files,
# and pack PNG images alike.
# Usage: parity.sh <native build dir> <windows build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: parity.sh <native build dir> <windows build dir>" >&2; exit 2; }
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
tool="$native/vantrel-pack"
exe="$windows/vantrel.exe"
tool_exe="$windows/vantrel-pack.exe"
fail() { echo "parity: $*" >&2; exit 1; }
[ -x "$tool" ] || fail "$tool is not built"
[ -f "$exe" ] || fail "$exe is not built"
[ -f "$tool_exe" ] || fail "$tool_exe is not built"

work="$native/parity"
rm -rf "$work"
mkdir -p "$work/in"
cp -r "$root/samples/skin" "$work/in/skin"
python3 "$root/scripts/make-samples.py" --set large "$work/in/large"
python3 "$root/scripts/make-samples.py" --set edge "$work/in/edge"

source "$root/scripts/wine-env.sh"
vantrel_start_display || exit 1
vantrel_start_wine
trap 'vantrel_stop_wine; vantrel_stop_display' EXIT

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Checks one pack against its directory: the entries must be the loadable
# files in the order NTFS lists them, each
# with the reader's description and its palette and pixels as the block.
# Prints the ids in pack order.
verify() {
  python3 - "$1" "$2" <<'PY'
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
PY
}

# The ids of a pack's entries in table order.
pack_ids() {
  python3 -c '
import struct, sys
pack = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<H", pack, 8)[0]
print(" ".join(str(struct.unpack_from("<i", pack, 16 + 36 * i)[0]) for i in range(count)))' "$1"
}

checked=0
for set in skin large edge; do
  dir="$work/in/$set"
  for resolution in low hi; do
    flag=(); switch=()
    [ "$resolution" = hi ] && { flag=(--hi-res); switch=(/hi-res); }
    ours="$work/$set-$resolution-native.res"
    theirs="$work/$set-$resolution-windows.res"
    "$tool" --quiet "${flag[@]}" -o "$ours" "$dir" || fail "vantrel-pack failed on $dir"
    # The batch run always exits 0: its only result is the pack.
    timeout 120 wine "$exe" /s /in "$(windows_path "$dir")" /out "$(windows_path "$theirs")" "${switch[@]}" \
      </dev/null >/dev/null 2>&1 || true
    [ -f "$theirs" ] || fail "vantrel.exe wrote no pack for $dir ($resolution resolution)"
    ids_ours=$(verify "$ours" "$dir") || fail "$ours does not hold the images of $dir"
    ids_theirs=$(pack_ids "$theirs")
    if [ "$ids_theirs" != "$ids_ours" ]; then
      fail "Wine enumerated $dir in another order than vantrel-pack sorts it:
  vantrel.exe:  $ids_theirs
  vantrel-pack: $ids_ours"
    fi
    cmp "$ours" "$theirs" || fail "$ours and $theirs differ"
    checked=$((checked + 1))

    classic="$work/$set-$resolution-native-classic.res"
    "$tool" --quiet --classic-headers "${flag[@]}" -o "$classic" "$dir" ||
      fail "vantrel-pack --classic-headers failed on $dir"
    cmp "$classic" "$theirs" || fail "$classic and $theirs differ"
    # vantrel-pack.exe: by default as vantrel-pack, with --classic-headers as
    # vantrel.exe.
    for options in default --classic-headers; do
      packed="$work/$set-$resolution-exe-$options.res" expected=$ours
      option=()
      [ "$options" = default ] || { option=("$options"); expected=$theirs; }
      timeout 120 wine "$tool_exe" --quiet "${option[@]}" "${flag[@]}" -o "$(windows_path "$packed")" \
        "$(windows_path "$dir")" </dev/null >/dev/null 2>&1 || fail "vantrel-pack.exe ($options) failed on $dir"
      cmp "$packed" "$expected" || fail "vantrel-pack.exe ($options) wrote another pack than $expected"
      checked=$((checked + 1))
    done

    # --list and --extract: the same lines (from the same relative name; the
    # exe's end in CRLF, as Windows reads text) and the same files.
    name=$(basename "$ours")
    (cd "$work" && "$tool" --list "$name") | sed 's/$/\r/' >"$work/list-native" ||
      fail "vantrel-pack --list $name failed"
    (cd "$work" && timeout 120 wine "$tool_exe" --list "$name" </dev/null 2>/dev/null) >"$work/list-exe" ||
      fail "vantrel-pack.exe --list $name failed"
    cmp "$work/list-native" "$work/list-exe" || fail "the two tools list $name differently"
    rm -rf "$work/extract-native" "$work/extract-exe"
    "$tool" --quiet --extract "$ours" "$work/extract-native" || fail "vantrel-pack --extract $name failed"
    timeout 120 wine "$tool_exe" --quiet --extract "$(windows_path "$ours")" "$(windows_path "$work/extract-exe")" \
      </dev/null >/dev/null 2>&1 || fail "vantrel-pack.exe --extract $name failed"
    diff -r "$work/extract-native" "$work/extract-exe" >&2 || fail "the two tools extract $name differently"
  done
done
# PNG images of every kind among the skin's BMP files: both tools take them
# in the one order of all the names, write the same pack and extract the
# same PNG files.
png="$work/in/png"
cp -r "$work/in/skin" "$png"
PYTHONPATH="$root/tests/support" python3 - "$png" <<'PY'
import os, sys
import png_maker as m
number = 500
for colour_type, depths in sorted(m.DEPTHS.items()):
    for depth in depths:
        for interlace in (False, True):
            pixels, palette = m.random_image(11 + number % 7, 5 + number % 9, colour_type, depth, number)
            name = f"{number}.PNG" if number % 3 == 0 else f"{number}.png"
            with open(os.path.join(sys.argv[1], name), "wb") as out:
                out.write(m.png_bytes(pixels, colour_type, depth, palette, interlace=interlace))
            number += 1
PY
"$tool" --quiet -o "$work/png-native.res" "$png" || fail "vantrel-pack failed on $png"
timeout 120 wine "$tool_exe" --quiet -o "$(windows_path "$work/png-exe.res")" "$(windows_path "$png")" \
  </dev/null >/dev/null 2>&1 || fail "vantrel-pack.exe failed on $png"
cmp "$work/png-native.res" "$work/png-exe.res" || fail "the two tools pack $png differently"
"$tool" --quiet --extract --png "$work/png-native.res" "$work/png-extract-native" ||
  fail "vantrel-pack --extract --png failed"
timeout 120 wine "$tool_exe" --quiet --extract --png "$(windows_path "$work/png-native.res")" \
  "$(windows_path "$work/png-extract-exe")" </dev/null >/dev/null 2>&1 || fail "vantrel-pack.exe --extract --png failed"
diff -r "$work/png-extract-native" "$work/png-extract-exe" >&2 || fail "the two tools extract PNG files differently"
checked=$((checked + 1))
echo "parity: $checked pairs of packs identical, every block checked against its file; --list and --extract agree"
