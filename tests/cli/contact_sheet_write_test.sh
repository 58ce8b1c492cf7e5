#!/usr/bin/env bash
# vantrel-pack --contact-sheet as a user runs it: the sample skin's sheet is a
# PNG picture of the size the tool says, and a sheet whose write fails
# half-way (the file size limit) leaves the sheet that was there and no
# temporary file.
# Usage: contact_sheet_write_test.sh <vantrel-pack> <sample skin directory>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
no_temporary_in() { ! compgen -G "$1/*.tmp" >/dev/null; }

"$tool" -q --hi-res -o "$scratch/skin.res" "$skin" || exit 1
"$tool" --contact-sheet "$scratch/skin.res" "$scratch/sheet.png" 2>"$scratch/err"
status=$?
# The sample holds one bit-field image whose masks its colours-used field cut
# short: reported, and the sheet written all the same.
check "the sample's sheet reports its one element drawn in part (status $status)" test "$status" -eq 1
check "  on one line naming it" \
  grep -qx "vantrel-pack: $scratch/skin.res: element 29: a channel mask is zero; drawn as far as it goes" "$scratch/err"
size=$(sed -n 's/^.*: 32 elements on a sheet of \([0-9]*\) x \([0-9]*\) pixels$/\1x\2/p' "$scratch/err")
check "  and says the sheet's size" test -n "$size"
check "  a PNG picture of that size, 8-bit RGB" \
  test "$(identify-im6.q16 -format '%m %wx%h %[channels] %z' "$scratch/sheet.png" 2>/dev/null)" = "PNG $size srgb 8"

# A sheet larger than the file size limit: the write fails, the old sheet stays.
printf 'old sheet' >"$scratch/kept.png"
(
  trap '' XFSZ
  ulimit -f 2
  exec "$tool" -q --contact-sheet "$scratch/skin.res" "$scratch/kept.png"
) 2>"$scratch/err"
status=$?
check "a sheet over the file size limit fails (status $status)" test "$status" -eq 1
check "  saying why" grep -q "^vantrel-pack: cannot write $scratch/kept.png: File too large$" "$scratch/err"
check "  leaving the sheet that was there" test "$(cat "$scratch/kept.png")" = "old sheet"
check "  and no temporary file" no_temporary_in "$scratch"

[ "$failures" -eq 0 ] && echo "contact sheets are written whole or not at all"
exit $((failures > 0))
