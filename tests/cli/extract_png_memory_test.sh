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
support=$(cd "$(dirname "$0")/../support" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
convert=$(command -v convert-im6.q16 || command -v convert) || { echo "SKIP: no ImageMagick"; exit 77; }
failures=0
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

# A 16 x 16 RLE8 image whose block goes on with 1 GiB of ends of lines, and an
# 8192 x 8192 one whose stored row r holds bytes (3x + r) mod 251, blue first
# (tests/support/hand_built_pack.py).
python3 "$support/hand_built_pack.py" "$scratch/huge.res" "5 16 16 8 8 2 1 run_length_pieces(1024)" \
  "7 8192 8192 24 0 0 0 cycling_rows(8192, 8192)"

limit=$((64 << 20))
limited=(prlimit --as=$limit)
{ "${limited[@]}" "$tool" --version; } >/dev/null 2>&1 || limited=()
"${limited[@]}" "$tool" -q --extract --png "$scratch/huge.res" "$scratch/out" 2>"$scratch/err"
status=$?
check "both are extracted under a limit of $limit bytes (status $status)" test "$status" -eq 0
check "  saying nothing" test ! -s "$scratch/err"
# The small image's top row is the stream's last: 16 pixels of index 1.
expected=$(python3 "$support/hand_built_pack.py" --run-length-rgb)
check "  the RLE8 image with its own pixels" test \
  "$("$convert" "$scratch/out/5.png" rgb:- | od -An -v -tx1 -w48 | tr -d ' ')" = "$expected"
# The large one's rows, top (stored row 8191), middle and bottom (stored row 0),
# red first.
rows=$(python3 "$support/hand_built_pack.py" --cycling-rgb 8192 8191 4096 0)
picture=$("$convert" "$scratch/out/7.png" \( -clone 0 -crop 8192x1+0+0 \) \( -clone 0 -crop 8192x1+0+4095 \) \
  \( -clone 0 -crop 8192x1+0+8191 \) -delete 0 -append rgb:- | od -An -v -tx1 | tr -d ' \n' | fold -w 49152)
check "  the 8192 x 8192 image with its own rows" test "$picture" = "$rows"

[ "$failures" -eq 0 ] && echo "--extract --png holds a few rows of an entry, however large its block"
exit $((failures > 0))
