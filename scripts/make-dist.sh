#!/usr/bin/env bash
# Writes the zip that a Windows user unpacks and runs: both programs, a README
# for Windows users and vantrel-pack's manual as text, in one folder. One
# commit gives the same zip byte for byte: the entries in a fixed order, all
# with the commit's time, and exes linked without a time stamp.
# Usage: make-dist.sh <windows build dir> <output dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "make-dist: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: make-dist.sh <windows build dir> <output dir>" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=$2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
for exe in vantrel.exe vantrel-pack.exe; do
  [ -f "$build/$exe" ] || fail "$build/$exe is not built"
done
# SOURCE_DATE_EPOCH, as reproducible builds name it, or the commit's time;
# man takes it too.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
stamp=$SOURCE_DATE_EPOCH

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
crlf() { sed 's/$/\r/'; }  # Notepad's line ends
sed "s/@VERSION@/$version/" "$root/packaging/README-windows.txt" | crlf >"$stage/README.txt"
MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$root/src/cli/vantrel-pack.1" 2>/dev/null | col -bx | crlf \
  >"$stage/vantrel-pack.txt"
[ -s "$stage/vantrel-pack.txt" ] || fail "the manual page did not render"

mkdir -p "$out"
zip="$out/vantrel-$version-windows-x64.zip"
python3 - "$zip" "vantrel-$version-windows-x64" "$stamp" \
  "$build/vantrel.exe" "$build/vantrel-pack.exe" "$stage/README.txt" "$stage/vantrel-pack.txt" <<'PY'
import os, sys, time, zipfile

zip_path, folder, stamp, *files = sys.argv[1:]
# A zip entry's time is a DOS date, which begins in 1980.
date = time.gmtime(max(int(stamp), 315532800))[:6]
partial = zip_path + ".partial"
with zipfile.ZipFile(partial, "w") as archive:
    for path in files:
        info = zipfile.ZipInfo(f"{folder}/{os.path.basename(path)}", date)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0  # MS-DOS attributes: a plain file
        info.external_attr = 0
        with open(path, "rb") as source:
            archive.writestr(info, source.read(), compresslevel=9)
os.replace(partial, zip_path)
PY
echo "$zip"
