#!/usr/bin/env bash
# vantrel-pack as a newcomer runs it on a skin made with ImageMagick: each
# command line with every line it must print on standard error and its exit
# status; --quiet still tells what was left out and what will surprise, a
# run that left images out ends with its count, and --strict writes no pack
# then, though it takes ImageMagick's own header (a note, no warning). A
# folder typed with its trailing "/" is named without it.
# Usage: left_out_cli_test.sh <vantrel-pack>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Some machines put a stand-in first on the path; Debian's ImageMagick 6 has this name.
convert=$(command -v convert-im6.q16 || command -v convert)
failures=0

cd "$scratch" || exit 1
mkdir skin clean editor
"$convert" -size 4x4 xc:red art.png
cp art.png skin/9.bmp                                   # a PNG renamed
"$convert" art.png -type TrueColor BMP3:skin/12.bmp     # 24 bits, the classic header
cp skin/12.bmp "skin/12 - Copy.bmp"
cp skin/12.bmp skin/icon_ok.bmp
"$convert" art.png skin/3.bmp                           # a 124-byte header
head -c 60 skin/12.bmp >skin/5.bmp                      # cut short
cp skin/12.bmp clean/12.bmp
"$convert" art.png editor/4.bmp                         # ImageMagick's default: 124 bytes

# The lines of the images left out; the PNG named .bmp is told how to name
# it, which under --classic-headers ($1) means leaving that option off.
left_out() {
  echo '!!!Error loading file skin/5.bmp
      ---Excluding from conversion 
vantrel-pack: skin/5.bmp: the pixel data is cut short (6 of 48 bytes)
!!!Error loading file skin/9.bmp
      ---Excluding from conversion '
  echo "vantrel-pack: skin/9.bmp: not a BMP file (it is a PNG image): name it .png to pack it$1"
}
left_out_lines=$(left_out "")
note_124='a 124-byte header: vantrel.exe leaves this file out (--classic-headers gives its pack; vantrel-pack.exe gives this one)'
warning_lines="vantrel-pack: note: skin/3.bmp: $note_124"'
vantrel-pack: warning: skin/icon_ok.bmp: the name starts with no digit, so the image becomes element 0
vantrel-pack: warning: element 12 comes from 2 files: skin/12 - Copy.bmp, skin/12.bmp'

# expect STATUS EXPECTED-STDERR PACK ARGUMENTS...: the run's status and
# standard error, and whether PACK exists afterwards ("-" for none).
expect() {
  local status=$1 err=$2 pack=$3; shift 3
  rm -f q.res
  "$tool" "$@" 2>err.txt
  local got=$?
  local problem=
  [ "$got" -eq "$status" ] || problem="exit status $got, not $status"
  [ "$(cat err.txt)" = "$err" ] || problem="$problem; standard error differs:
$(diff <(echo "$err") err.txt)"
  if [ "$pack" = "-" ]; then [ ! -e q.res ] || problem="$problem; a pack was written"
  else [ -s "$pack" ] || problem="$problem; no pack"; fi
  if [ -n "$problem" ]; then echo "FAIL: $*: $problem"; failures=$((failures + 1)); fi
}

summary='vantrel-pack: 2 of 6 images left out; ./q.res holds 4 entries, qVGA'
expect 0 "$left_out_lines
$warning_lines
$summary" q.res -q -o q.res skin
expect 0 "$left_out_lines
$warning_lines
$summary" q.res -q -o q.res skin/
expect 0 "$left_out_lines
$warning_lines
$summary" q.res -q -o q.res skin//
expect 1 "$left_out_lines
$warning_lines
vantrel-pack: --strict: 2 images left out, 2 warnings; no pack written" - --strict -q -o q.res skin
expect 0 "" q.res --strict -q -o q.res clean
expect 0 "vantrel-pack: note: editor/4.bmp: $note_124" q.res --strict -q -o q.res editor/
expect 1 "!!!Error loading file editor/4.bmp
      ---Excluding from conversion 
vantrel-pack: editor/4.bmp: the 124-byte header is taken only without --classic-headers
vantrel-pack: --strict: 1 image left out, 0 warnings; no pack written" - --strict -q --classic-headers -o q.res editor
expect 0 "!!!Error loading file skin/3.bmp
      ---Excluding from conversion 
vantrel-pack: skin/3.bmp: the 124-byte header is taken only without --classic-headers
$(left_out " without --classic-headers")
vantrel-pack: warning: skin/icon_ok.bmp: the name starts with no digit, so the image becomes element 0
vantrel-pack: warning: element 12 comes from 2 files: skin/12 - Copy.bmp, skin/12.bmp
vantrel-pack: 3 of 6 images left out; ./q.res holds 3 entries, qVGA" q.res -q --classic-headers -o q.res skin

[ "$failures" -eq 0 ] && echo "left-out images, warnings and --strict are told as they should be"
exit $((failures > 0))
