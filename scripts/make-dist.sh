#!/usr/bin/env bash
# Writes the zip that a Windows user unpacks and runs: what the install rules
# put in the component "windows" (cmake/shipping.cmake), in one folder, in
# their order, the programs stripped of their symbols and debugging
# sections. One commit gives the same zip byte for byte: all entries with
# the commit's time, exes linked without a time stamp. The entries carry Unix
# modes, so that unzip on Linux gives 0755 programs and 0644 texts.
# Usage: make-dist.sh <windows build dir> <output dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "make-dist: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: make-dist.sh <windows build dir> <output dir>" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=$2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
# SOURCE_DATE_EPOCH, as reproducible builds name it, or the commit's time.
stamp=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

folder="vantrel-$version-windows-x64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# strip stamps a PE file with the time it ran, or with SOURCE_DATE_EPOCH: 0,
# as the exes were linked.
SOURCE_DATE_EPOCH=0 cmake --install "$build" --component windows --prefix "$stage/$folder" --strip >/dev/null ||
  fail "the install rules of $build failed (is its target windows-dist built?)"
manifest="$build/install_manifest_windows.txt"
[ -s "$manifest" ] || fail "cmake wrote no $manifest"

mkdir -p "$out"
zip="$out/$folder.zip"
python3 "$root/scripts/zip-dist.py" "$zip" "$stage" "$stamp" "$manifest"
echo "$zip"
