#!/usr/bin/env bash
# vantrel-pack --contact-sheet as a user runs it: the sample skin's sheet is a
# PNG picture of the size the tool says, and a sheet whose write fails
# half-way (the file size limit) leaves the sheet that was there and no
# temporary file. A block that inflates far beyond its element, and an
# element too large to draw, are drawn under a small memory limit; a sheet
# taller than a viewer opens becomes pages, none of which may be the pack.
# Usage: contact_sheet_write_test.sh <vantrel-pack> <sample skin directory>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
support=$(cd "$(dirname "$0")/../support" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
no_temporary_in() { ! compgen -G "$1/*.tmp" >/dev/null; }

# pack <file> <entry>...: a pack of the entries, each "id width height
# bitCount paletteBytes coloursUsed compression pieces", pieces a Python
# expression for the block's bytes before compression, as a list of pieces
# so that a huge block is never whole (tests/support/hand_built_pack.py).
pack() {
  python3 "$support/hand_built_pack.py" "$@"
}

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

check "  and a sheet of one page keeps its name alone" test ! -e "$scratch/sheet-2.png"

# Far more than the element needs: a 16 x 16 RLE8 image (stored row r holds
# r + 1 pixels of index 1, the rest is index 0) whose block goes on with
# 160 MiB of ends of lines; and an 8000 x 8000 element with all its 192 MB of
# pixels. Holding either block whole would pass the limit; a sanitizer's
# shadow memory does not start under it, and such a build runs without it.
limit=$((64 << 20))
limited=(prlimit --as=$limit)
{ "${limited[@]}" "$tool" --version; } >/dev/null 2>&1 || limited=()
pack "$scratch/huge.res" \
  "5 16 16 8 8 2 1 run_length_pieces(160)" \
  "7 8000 8000 24 0 0 0 [bytes(1 << 20)] * 183" || exit 1
"${limited[@]}" "$tool" --contact-sheet "$scratch/huge.res" "$scratch/huge.png" 2>"$scratch/err"
status=$?
check "huge blocks are drawn under a limit of $limit bytes (status $status, 1 for the element not drawn)" \
  test "$status" -eq 1
check "  the element too large is reported as not drawn" test "$(cat "$scratch/err")" = \
"vantrel-pack: $scratch/huge.res: element 7: not drawn: larger than 4096 pixels a side
$scratch/huge.png: 2 elements on a sheet of 52 x 51 pixels"
# The image's top row is the stream's last: 16 pixels of index 1.
expected=$(python3 "$support/hand_built_pack.py" --run-length-rgb)
check "  the RLE8 element is drawn with its own pixels" test "$(convert "$scratch/huge.png" \
  -crop 16x16+9+9 rgb:- | od -An -v -tx1 -w48 | tr -d ' ')" = "$expected"

# A sheet taller than 16384 pixels: five rows of one 2001 x 4096 element,
# three rows to a page. A page left from an earlier, longer sheet stays.
elements=()
for id in 1 2 3 4 5; do
  elements+=("$id 2001 4096 1 8 0 0 [bytes([0, 0, 0xFF, 0, 0xFF, 0, 0, 0]) + bytes(252 * 4096)]")
done
pack "$scratch/tall.res" "${elements[@]}" || exit 1
printf 'old page' >"$scratch/tall-3.png"
"$tool" --contact-sheet "$scratch/tall.res" "$scratch/tall.png" 2>"$scratch/err"
status=$?
check "a tall sheet is written (status $status)" test "$status" -eq 0
check "  as pages, each named" test "$(cat "$scratch/err")" = \
"$scratch/tall.png: 3 elements on page 1 of 2, 2019 x 12377 pixels
$scratch/tall-2.png: 2 elements on page 2 of 2, 2019 x 8254 pixels"
check "  each page a PNG picture of its size" test \
  "$(identify-im6.q16 -format '%m %wx%h\n' "$scratch/tall.png" "$scratch/tall-2.png" 2>/dev/null)" = \
  "PNG 2019x12377
PNG 2019x8254"
check "  the page of an earlier sheet left as it was" test "$(cat "$scratch/tall-3.png")" = "old page"
check "  and no temporary file" no_temporary_in "$scratch"

# A later page that is the pack, as a copy named so or through a link, is
# refused before anything is drawn: no page is written, the pack stays.
mkdir "$scratch/later"
cp "$scratch/tall.res" "$scratch/later/t-2.png"
ln -s ../tall.res "$scratch/later/u-2.png"
for how in "named as page 2" "a link at page 2"; do
  case $how in
    named*) pack=$scratch/later/t-2.png sheet=$scratch/later/t.png ;;
    *) pack=$scratch/tall.res sheet=$scratch/later/u.png ;;
  esac
  page=${sheet%.png}-2.png
  "$tool" --contact-sheet "$pack" "$sheet" 2>"$scratch/err"
  status=$?
  check "a sheet whose page 2 is the pack, $how, is refused (status $status)" test "$status" -eq 1
  check "  naming that page" test "$(cat "$scratch/err")" = \
    "vantrel-pack: $page is the pack $pack itself; no sheet written"
  check "  the pack kept" cmp -s "$pack" "$scratch/tall.res"
  check "  and no page written" test ! -e "$sheet"
done

[ "$failures" -eq 0 ] && echo "contact sheets are written whole or not at all, in pages, within bounds"
exit $((failures > 0))
