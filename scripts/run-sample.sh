#!/usr/bin/env bash
# Converts the bundled sample skin into out/sample.res and lists the pack.
# Usage: run-sample.sh <native build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
tool="$build/vantrel-pack"
[ -x "$tool" ] || { echo "run-sample.sh: $tool is not built" >&2; exit 1; }

mkdir -p "$root/out"
"$tool" -o "$root/out/sample.res" "$root/samples/skin"
"$tool" --list "$root/out/sample.res"
echo "Your own skin: $tool [--hi-res] -o skin.res DIR   (all options: $tool --help)"
