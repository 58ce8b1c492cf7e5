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
  python3 "$root/scripts/check-pack-files.py" "$1" "$2"
}

# The ids of a pack's entries in table order.
pack_ids() {
  python3 "$root/scripts/pack-ids.py" "$1"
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
python3 "$root/scripts/make-png-set.py" "$png"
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
