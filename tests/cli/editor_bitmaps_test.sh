#!/usr/bin/env bash
# Bitmaps as ImageMagick writes them by default (the 124-byte header):
# vantrel-pack takes them, each block holding exactly the file's palette (or
# masks) and pixels, noisy run-length streams whole; with --classic-headers
# it refuses them as the Windows program does.
# Usage: editor_bitmaps_test.sh <vantrel-pack>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Some machines put a stand-in first on the path; Debian's ImageMagick 6 has this name.
convert=$(command -v convert-im6.q16 || command -v convert)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

skin="$scratch/skin"
mkdir "$skin"
"$convert" -seed 7 -size 61x43 plasma:fractal "$scratch/art.png"
"$convert" "$scratch/art.png" "$skin/12.bmp"                                      # 24 bits
"$convert" "$scratch/art.png" -colors 16 -type Palette "$skin/13.bmp"             # palette
"$convert" "$scratch/art.png" -alpha set -channel A -evaluate set 50% "$skin/14.bmp"  # bit fields
"$convert" "$scratch/art.png" +noise Random -colors 200 -type Palette -compress RLE "$skin/15.bmp"

python3 "$(dirname "$0")/editor_bitmaps_check.py" "$skin" "$tool" "$scratch" || failures=$((failures + 1))

[ "$failures" -eq 0 ] && echo "editor-written bitmaps are packed exactly"
exit $((failures > 0))
