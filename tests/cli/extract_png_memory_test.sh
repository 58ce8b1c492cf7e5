#!/usr/bin/env bash
# vantrel-pack --extract --png under a memory limit far below its blocks: a
# 16 x 16 RLE8 image whose block goes on with 1 GiB of ends of lines, and an
# 8192 x 8192 24-bit image of 192 MiB, bottom-up as bitmaps are, so that its
# top row is its block's last. Holding either block whole would pass the
# limit; both come out with their own pixels. A sanitizer's shadow memory does
# not start under the limit, and such a build runs without it.
# Usage: extract_png_memory_test.sh <vantrel-pack>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
convert=$(command -v convert-im6.q16 || command -v convert) || { echo "SKIP: no ImageMagick"; exit 77; }
failures=0
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

# Stored row r of the large image: bytes (3x + r) mod 251, blue first.
python3 - "$scratch/huge.res" <<'PYTHON'
import struct, sys, zlib

def block(pieces):
    deflate = zlib.compressobj(9)
    return b"".join(deflate.compress(piece) for piece in pieces) + deflate.flush()

stride = 3 * 8192
row_bytes = bytes(i % 251 for i in range(stride + 251))
run_length = block([bytes([0x20, 0x40, 0x60, 0, 0, 0, 0xF0, 0]) +
                    bytes(b for r in range(16) for b in (r + 1, 1, 0, 0))] + [bytes(1 << 20)] * 1024)
large = block(row_bytes[r % 251:r % 251 + stride] for r in range(8192))
entries = struct.pack("<iIIiiHHIII", 5, len(run_length), 0, 16, 16, 8, 0, 8, 2, 1)
entries += struct.pack("<iIIiiHHIII", 7, len(large), len(run_length), 8192, 8192, 24, 0, 0, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(struct.pack("<IHHHHI", 0x00534552, 1, 0, 2, 0, 16 + 36 * 2) + entries + run_length + large)
PYTHON

limit=$((64 << 20))
limited=(prlimit --as=$limit)
{ "${limited[@]}" "$tool" --version; } >/dev/null 2>&1 || limited=()
"${limited[@]}" "$tool" -q --extract --png "$scratch/huge.res" "$scratch/out" 2>"$scratch/err"
status=$?
check "both are extracted under a limit of $limit bytes (status $status)" test "$status" -eq 0
check "  saying nothing" test ! -s "$scratch/err"
# The small image's top row is the stream's last: 16 pixels of index 1.
expected=$(python3 -c '
for y in range(16):
    print("".join("f00000" if x < 16 - y else "604020" for x in range(16)))')
check "  the RLE8 image with its own pixels" test \
  "$("$convert" "$scratch/out/5.png" rgb:- | od -An -v -tx1 -w48 | tr -d ' ')" = "$expected"
# The large one's rows, top (stored row 8191), middle and bottom (stored row 0),
# red first.
rows=$(python3 -c '
for r in (8191, 4096, 0):
    row = bytes(i % 251 for i in range(r % 251, r % 251 + 3 * 8192))
    print(bytes(b for x in range(8192) for b in row[3 * x:3 * x + 3][::-1]).hex())')
picture=$("$convert" "$scratch/out/7.png" \( -clone 0 -crop 8192x1+0+0 \) \( -clone 0 -crop 8192x1+0+4095 \) \
  \( -clone 0 -crop 8192x1+0+8191 \) -delete 0 -append rgb:- | od -An -v -tx1 | tr -d ' \n' | fold -w 49152)
check "  the 8192 x 8192 image with its own rows" test "$picture" = "$rows"

[ "$failures" -eq 0 ] && echo "--extract --png holds a few rows of an entry, however large its block"
exit $((failures > 0))
