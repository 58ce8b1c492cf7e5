#!/usr/bin/env bash
# PNG images in and out of vantrel-pack, against PNG files written here from
# known samples (tests/support/png_maker.py): every colour type and depth,
# interlaced and not, odd sizes and one wider than 2000 pixels, damaged ones.
# Each packed element must be the stated bitmap (depth, palette length) and,
# extracted as BMP and read by ImageMagick, show the PNG's own RGB; extracted
# as PNG it must give the same pixels back, palette images as palette PNGs,
# compressed as files that are kept.
# Usage: png_images_test.sh <vantrel-pack>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
support=$(cd "$(dirname "$0")/../support" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
convert=$(command -v convert-im6.q16 || command -v convert) || { echo "SKIP: no ImageMagick"; exit 77; }

PYTHONPATH="$support" python3 "$(dirname "$0")/png_images_check.py" "$tool" "$scratch" "$convert"
