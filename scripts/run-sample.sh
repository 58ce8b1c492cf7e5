#!/usr/bin/env bash
# Converts the bundled sample skin into out/sample.res, lists the pack and
# draws its contact sheet, out/sample.png.
# Usage: run-sample.sh <native build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
tool="$build/vantrel-pack"
[ -x "$tool" ] || { echo "run-sample.sh: $tool is not built" >&2; exit 1; }

mkdir -p "$root/out"
"$tool" -o "$root/out/sample.res" "$root/samples/skin"
"$tool" --list "$root/out/sample.res"
# One of the sample's bit-field images has its masks cut short by its
# colours-used field: the sheet draws it without blue and says so (status
# 1), and must still be written.
rm -f "$root/out/sample.png"
"$tool" --contact-sheet "$root/out/sample.res" "$root/out/sample.png" || [ -f "$root/out/sample.png" ]
echo "Your own skin: $tool [--hi-res] -o skin.res DIR   (all options: $tool --help)"
