#!/usr/bin/env bash
# vantrel-pack as a user runs it: exit statuses, where its lines go, and the
# file names it is given on its command line.
# Usage: vantrel_pack_cli_test.sh <vantrel-pack> <sample skin directory>
# With VANTREL_PACK_WINDOWS=1 the program runs vantrel-pack.exe (under Wine):
# it names paths with '\' and gives the reasons in Windows' words, and has
# no names that are not Unicode.
set -u
windows=${VANTREL_PACK_WINDOWS:-}
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
support=$(cd "$(dirname "$0")/../support" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
source "$(dirname "$0")/redirected_text.sh"

# expect <status> <description> <command...>: runs the command with its
# output in $scratch/out and $scratch/err and checks its exit status.
# On Windows every line of a file is to end in CRLF, as Windows programs
# read text; the checks below then read the lines without the CR.
expect() {
  local want=$1 what=$2; shift 2
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit status $got, expected $want"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  fi
  [ -z "$windows" ] || lines_end_in_crlf "$what" "$scratch/out" "$scratch/err"
}
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
shown() {  # shown <path>: the path as the program prints it
  if [ -n "$windows" ]; then echo "${1//\//\\}"; else echo "$1"; fi
}
starts() {  # starts <file> <text>: the file's first line starts with the text
  [[ "$(sed -n 1p "$1")" == "$2"* ]]
}
# says <file> <line start> <POSIX reason>: a line of the file is the start
# and the reason; on Windows, the start and the system's words for it.
says() {
  if [ -z "$windows" ]; then grep -qxF "$2$3" "$1"; return; fi
  START=$2 awk 'index($0, ENVIRON["START"]) == 1 && length($0) > length(ENVIRON["START"]) { found = 1 }
                END { exit !found }' "$1"
}

expect 0 "--help" "$tool" --help
check "--help prints the usage on standard output" grep -q '^Usage: vantrel-pack' "$scratch/out"

expect 2 "no arguments" "$tool"
check "no arguments print the usage on standard error" grep -q '^Usage: vantrel-pack' "$scratch/err"
check "nothing goes to standard output without arguments" test ! -s "$scratch/out"
expect 2 "no directory" "$tool" -o x.res
check "a usage error says what is wrong" grep -q 'exactly one directory is needed' "$scratch/err"
expect 2 "unknown option" "$tool" --frobnicate -o x.res "$skin"
expect 2 "an option that does not go with the mode" "$tool" --contact-sheet --strict a.res s.png
check "the refusal names the option given" \
  grep -qxF "vantrel-pack: --contact-sheet takes no --strict" "$scratch/err"

expect 0 "conversion of the sample skin" "$tool" -o "$scratch/sample.res" "$skin"
check "the progress lines go to standard error" grep -q '^Conversion successfull!...$' "$scratch/err"
check "nothing goes to standard output" test ! -s "$scratch/out"
expect 0 "--list of the written pack" "$tool" --list "$scratch/sample.res"
check "--list says all is well" grep -q 'all checks passed' "$scratch/out"
check "--list shows one line per image" test "$(grep -c '^ *[0-9]' "$scratch/out")" -eq "$(ls "$skin"/*.bmp | wc -l)"

expect 0 "--quiet --hi-res" "$tool" --quiet --hi-res -o "$scratch/quiet" "$skin"
check "--quiet prints nothing" test ! -s "$scratch/err"
check "\".res\" is appended" test -f "$scratch/quiet.res"
check "--hi-res sets the flag" test "$(od -An -tx1 -j6 -N2 "$scratch/quiet.res" | tr -d ' ')" = 0100

mkdir "$scratch/cwd"
expect 0 "a bare output name" sh -c 'cd "$1" && "$2" -q -o bare.res "$3"' sh "$scratch/cwd" "$tool" "$skin"
check "a bare output name lands in the current directory" test -f "$scratch/cwd/bare.res"

mkdir "$scratch/Ünïcode скин"
cp "$skin/1.bmp" "$scratch/Ünïcode скин/"
expect 0 "non-ASCII paths" "$tool" -o "$scratch/Ünïcode скин/вывод.res" "$scratch/Ünïcode скин"
check "the non-ASCII output path is written" test -f "$scratch/Ünïcode скин/вывод.res"
check "the non-ASCII path is printed in UTF-8" \
  grep -qxF "Output file was set as $(shown "$scratch/Ünïcode скин/вывод.res")" "$scratch/err"

if [ -z "$windows" ]; then
  expect 0 "an output name that is no UTF-8" "$tool" -q -o "$scratch/"$'\xff.res' "$skin"
  check "the pack takes exactly the bytes of the name given" test -f "$scratch/"$'\xff.res'
fi

mkdir "$scratch/empty"
expect 1 "a directory without bitmaps" "$tool" -o "$scratch/none.res" "$scratch/empty"
check "no pack is written for it" test ! -e "$scratch/none.res"
check "the reason is given" grep -q 'no \*.bmp or \*.png file found' "$scratch/err"
expect 1 "an output directory that does not exist" "$tool" -o "$scratch/missing/x.res" "$skin"
check "it is found before the conversion" \
  test "$(cat "$scratch/err")" = "vantrel-pack: the pack's directory $(shown "$scratch/missing") does not exist; no pack written"
touch "$scratch/file"
expect 1 "an output directory that is a file" "$tool" -o "$scratch/file/x.res" "$skin"
check "it is named as no directory" \
  test "$(cat "$scratch/err")" = "vantrel-pack: the pack's directory $(shown "$scratch/file") is not a directory; no pack written"
expect 1 "a directory operand that does not exist" "$tool" -o "$scratch/none.res" "$scratch/missing"
check "it is named with the reason" \
  says "$scratch/err" "vantrel-pack: cannot read directory $(shown "$scratch/missing"): " "No such file or directory"
check "no preparation is reported for it" test "$(wc -l <"$scratch/err")" -eq 1

# Control characters in a name reach no terminal raw: an escape sequence
# that would retitle it and a newline that would forge a line are shown as
# \x1b and the like, and nothing else of the name changes.
hostile=$'title\e]0;owned\a\nvantrel-pack: forged \\ \x7f'
hostile_shown='title\x1b]0;owned\x07\x0avantrel-pack: forged \ \x7f'
expect 1 "an output directory with control characters that does not exist" \
  "$tool" -o "$scratch/$hostile/x.res" "$skin"
check "  its name is shown escaped" test "$(cat "$scratch/err")" = \
  "vantrel-pack: the pack's directory $(shown "$scratch/")$hostile_shown does not exist; no pack written"
if [ -z "$windows" ]; then
  mkdir "$scratch/hostile"
  printf 'no bitmap' >"$scratch/hostile/1$hostile.bmp"
  cp "$skin/2.bmp" "$scratch/hostile/"
  expect 0 "a bitmap with control characters in its name" "$tool" -o "$scratch/hostile.res" "$scratch/hostile"
  check "  the reader's line names it escaped" \
    grep -qF "vantrel-pack: $scratch/hostile/1$hostile_shown.bmp: not a BMP file (" "$scratch/err"
  check "  and so does the conversion's" \
    grep -qxF "!!!Error loading file $scratch/hostile/1$hostile_shown.bmp" "$scratch/err"
  check "  and no control character reaches the output" \
    python3 "$support/text_check.py" no-controls "$scratch/err"
fi

# Nor does a byte that is not UTF-8: 0x9b starts an escape sequence on a
# terminal of 8-bit controls. Natively it is shown as \x9b, like U+009B; the
# Windows tool is given the name as UTF-16, in which it is already replaced.
expect 1 "an output directory with a byte that is not UTF-8" \
  "$tool" -o "$scratch/"$'csi\x9b2J\xc2\x9b'"/x.res" "$skin"
if [ -z "$windows" ]; then
  check "  its name is shown with the byte escaped" test "$(cat "$scratch/err")" = \
    "vantrel-pack: the pack's directory $scratch/csi\x9b2J\x9b does not exist; no pack written"
fi
check "  and only UTF-8 without C1 controls reaches the output" \
  python3 "$support/text_check.py" utf8-without-c1 "$scratch/err"

# A directory that may be read but not searched, and one that may not be
# written: root passes both, so the run is nobody's. Wine runs only as its
# prefix's owner, so these cases are the native tool's.
chmod o+x "$scratch"
mkdir -m 755 "$scratch/shared" "$scratch/shared/unsearchable"
if [ -z "$windows" ]; then
  as_user=()
  [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  cp "$skin/1.bmp" "$scratch/shared/unsearchable/"
  chmod 644 "$scratch/shared/unsearchable"
  expect 1 "a directory that cannot be searched" "${as_user[@]}" "$tool" -o "$scratch/shared/x.res" \
    "$scratch/shared/unsearchable"
  check "the system's reason is given for it" \
    grep -qx "vantrel-pack: cannot read directory $scratch/shared/unsearchable: Permission denied" "$scratch/err"
  chmod 755 "$scratch/shared/unsearchable"

  # A pack that cannot be created in its directory: the system's reason.
  # The skin is copied where nobody may read it, wherever the sources lie.
  mkdir -m 555 "$scratch/shared/read-only"
  cp -r "$skin" "$scratch/shared/skin" && chmod -R a+rX "$scratch/shared/skin"
  expect 1 "an output directory that may not be written" "${as_user[@]}" "$tool" -q \
    -o "$scratch/shared/read-only/x.res" "$scratch/shared/skin"
  check "the reason is given for the pack" \
    grep -qx "vantrel-pack: cannot create $scratch/shared/read-only/x\\.res: Permission denied" "$scratch/err"
fi

# A pack name that the file system takes whose temporary name it does not
# (too long by its suffix): the pack is named, with the reason.
long=$(printf 'p%.0s' {1..246}).res
expect 1 "a temporary name that is too long" "$tool" -q -o "$scratch/shared/$long" "$skin"
check "the pack is named with the reason" \
  says "$scratch/err" "vantrel-pack: cannot create $(shown "$scratch/shared/$long"): " "File name too long"
check "no temporary file is named" test -z "$(grep -F .tmp "$scratch/err")"

# A pack begun but not written whole: told as a write, not a creation.
if [ -z "$windows" ]; then
  (trap '' XFSZ; ulimit -f 1; exec "$tool" -q -o "$scratch/capped.res" "$skin") >"$scratch/out" 2>"$scratch/err"
  check "a pack larger than the file size limit fails" test $? -eq 1
  check "  told as a write" grep -qx "vantrel-pack: cannot write $scratch/capped.res: File too large" "$scratch/err"
fi

# An output path that names a directory is a usage error, and writes nothing.
for output in "$scratch/shared/" "$scratch/shared" .; do
  expect 2 "-o $output" sh -c 'cd "$1" && "$2" -o "$3" "$4"' sh "$scratch/shared" "$tool" "$output" "$skin"
  check "-o $output is named as a directory" \
    starts "$scratch/err" "vantrel-pack: -o $(shown "$output") names a directory;"
done
check "nothing is written for a directory as output" test -z "$(find "$scratch/shared" -name '*.res')"
expect 0 "--version" "$tool" --version
check "--version names the program on its first line" test "$(head -n 1 "$scratch/out" | grep -cx 'vantrel-pack [0-9][0-9.]*')" -eq 1
check "--version gives the copyright and the licence under it" \
  test "$(sed -n '2p;3p' "$scratch/out" | grep -c '^Copyright (C) [0-9-]* The Vantrel developers$\|^License MIT: ')" -eq 2
expect 1 "--list of a file that does not exist" "$tool" --list "$scratch/missing.res"

expect 0 "--jobs 1" "$tool" -q --jobs 1 -o "$scratch/one.res" "$skin"
expect 0 "-j 3" "$tool" -q -j 3 -o "$scratch/three.res" "$skin"
check "one job writes the same pack as the default" cmp -s "$scratch/one.res" "$scratch/sample.res"
check "three jobs write the same pack as one" cmp -s "$scratch/one.res" "$scratch/three.res"
expect 0 "--jobs 100000" "$tool" -q --jobs 100000 -o "$scratch/many.res" "$skin"
check "a job count past any use writes the same pack as one" cmp -s "$scratch/one.res" "$scratch/many.res"
expect 2 "--jobs 0" "$tool" --jobs 0 -o "$scratch/zero.res" "$skin"
check "a bad job count is named" grep -q -- '--jobs needs a positive whole number' "$scratch/err"
check "no pack is written for a bad job count" test ! -e "$scratch/zero.res"

# Text that cannot reach standard output, a full device or a closed stream,
# fails the run with the reason; a run that writes nothing there is unharmed.
outputs=(closed)
mknod "$scratch/full" c 1 7 2>"$scratch/err" && outputs+=(full)
for output in "${outputs[@]}"; do
  for action in --help --version --list; do
    arguments=("$action"); [ "$action" != --list ] || arguments+=("$scratch/sample.res")
    if [ "$output" = full ]; then
      "$tool" "${arguments[@]}" >"$scratch/full" 2>"$scratch/err"; got=$?; reason="No space left on device"
    else
      "$tool" "${arguments[@]}" >&- 2>"$scratch/err"; got=$?; reason="Bad file descriptor"
    fi
    check "$action to a $output standard output fails ($got)" test "$got" -eq 1
    # Windows' C library gives a reason only where it has one.
    if [ -z "$windows" ]; then
      check "$action to a $output standard output says why" \
        grep -qx "vantrel-pack: write error: $reason" "$scratch/err"
    else
      check "$action to a $output standard output says so" grep -q "^vantrel-pack: write error" "$scratch/err"
    fi
  done
done
"$tool" -q -o "$scratch/unharmed.res" "$skin" >&- 2>"$scratch/err"
check "a conversion with standard output closed succeeds" test $? -eq 0 -a ! -s "$scratch/err"

head -c 100 "$scratch/sample.res" >"$scratch/cut.res"
expect 1 "--list of a cut pack" "$tool" --list "$scratch/cut.res"
check "the problem is named" grep -q 'ends inside the table' "$scratch/err"

# Extraction: the sample pack comes back byte for byte, files that exist
# stay unless --force is given, a damaged pack leaves nothing behind.
expect 0 "--extract of the sample pack" "$tool" --extract "$scratch/sample.res" "$scratch/x/skin"
check "one file per image" test "$(ls "$scratch/x/skin" | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"
check "the files are named after the images" test -f "$scratch/x/skin/1.bmp"
check "the last line counts the files" \
  grep -qF "files written to $(shown "$scratch/x/skin") (a low-resolution pack)" "$scratch/err"
expect 0 "packing the extracted files again" "$tool" -q -o "$scratch/again.res" "$scratch/x/skin"
check "the pack comes back byte for byte" cmp -s "$scratch/sample.res" "$scratch/again.res"
cp "$scratch/x/skin/1.bmp" "$scratch/first-1.bmp"
printf 'mine' >"$scratch/x/skin/1.bmp"
expect 1 "--extract over existing files" "$tool" --extract "$scratch/sample.res" "$scratch/x/skin"
check "an existing file is named" grep -q "1.bmp exists; not replaced" "$scratch/err"
check "an existing file is kept" test "$(cat "$scratch/x/skin/1.bmp")" = mine
expect 0 "--extract --force" "$tool" --extract --force -q "$scratch/sample.res" "$scratch/x/skin"
check "--force replaces it" cmp -s "$scratch/x/skin/1.bmp" "$scratch/first-1.bmp"
check "--quiet prints nothing" test ! -s "$scratch/err"
check "no temporary file is left" test -z "$(ls "$scratch/x/skin" | grep -v '^[0-9]*\.bmp$')"
expect 1 "--extract of a cut pack" "$tool" --extract "$scratch/cut.res" "$scratch/y/skin"
check "a cut pack leaves no directory" test ! -e "$scratch/y"
check "the problem is named" grep -q 'ends inside the table' "$scratch/err"

# An RLE8 image as ImageMagick writes it, whose stream is longer than its raw
# pixels, goes through pack and extraction with the same pixels.
mkdir "$scratch/rle"
convert-im6.q16 -seed 1 -size 240x320 plasma:fractal -colors 256 -type Palette -compress RLE \
  "BMP3:$scratch/rle/1.bmp"
expect 0 "packing an RLE8 image" "$tool" -q -o "$scratch/rle.res" "$scratch/rle"
expect 0 "extracting it" "$tool" -q --extract "$scratch/rle.res" "$scratch/rle-back"
pixels() { convert-im6.q16 "$1" rgba:- | od -An -tx1 | md5sum; }
check "the extracted RLE8 image decodes to the same pixels" \
  test "$(pixels "$scratch/rle/1.bmp")" = "$(pixels "$scratch/rle-back/1.bmp")"
check "the stream is longer than the raw pixels" \
  test "$(stat -c %s "$scratch/rle/1.bmp")" -gt $((1078 + 240 * 320))

[ "$failures" -eq 0 ] && echo "all vantrel-pack command-line checks passed"
exit $((failures > 0))
