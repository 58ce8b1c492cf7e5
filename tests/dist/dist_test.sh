#!/usr/bin/env bash
# The Windows zip: two runs give the same bytes; unzip gives programs 0755,
# stripped, and texts 0644, the texts as Notepad reads them (UTF-8 with a
# byte-order mark, CRLF), the manual written for Windows with ASCII hyphens
# and no word broken across lines, the licence, the news and the notices of
# the libraries linked in; unpacked into a fresh Wine prefix both programs run from its
# folder: a batch run, a pack, a list and an extraction, with the packs of
# the two programs identical.
# Usage: dist_test.sh <windows build dir>
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
failures=0
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

zip=$("$root/scripts/make-dist.sh" "$build" "$scratch/first") || exit 1
again=$("$root/scripts/make-dist.sh" "$build" "$scratch/second") || exit 1
check "two runs write the same zip" cmp -s "$zip" "$again"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "the zip is named after the version" test "$(basename "$zip")" = "vantrel-$version-windows-x64.zip"
folder=$(basename "$zip" .zip)
texts="README.txt vantrel-pack.txt NEWS.txt LICENSE.txt THIRD-PARTY-NOTICES.txt"
check "the zip holds the two programs and their texts, in one folder" \
  test "$(unzip -Z1 "$zip" | tr '\n' ' ')" = \
  "$(for name in vantrel.exe vantrel-pack.exe $texts; do printf '%s ' "$folder/$name"; done)"

unzip -q "$zip" -d "$scratch/unzipped"
unzipped="$scratch/unzipped/$folder"
check "unzip gives the programs mode 0755 and the texts 0644" test \
  "$(cd "$unzipped" && stat -c '%a' vantrel.exe vantrel-pack.exe $texts | tr '\n' ' ')" = \
  "755 755 $(for name in $texts; do printf '644 '; done)"
for program in vantrel.exe vantrel-pack.exe; do
  sections=$(x86_64-w64-mingw32-objdump --section-headers "$unzipped/$program")
  check "$program has sections" grep -q ' \.text ' <<<"$sections"
  # Stripped, it keeps the link's empty time stamp: two zips made a second
  # apart are the same.
  check "$program carries no time stamp" \
    grep -q $'^Time/Date\t*Thu Jan  1 00:00:00 1970$' <(TZ=UTC x86_64-w64-mingw32-objdump -p "$unzipped/$program")
  check "$program is stripped: no debugging sections, no symbol table" \
    test -z "$(grep -E ' \.debug_' <<<"$sections"; x86_64-w64-mingw32-objdump --syms "$unzipped/$program" | grep -E '^\[ *[0-9]+\]')"
  for field in 'CompanyName' 'The Vantrel project' 'LegalCopyright' 'The Vantrel developers. MIT License.'; do
    check "$program's version resource gives '$field'" \
      python3 "$root/tests/support/text_check.py" holds-utf16 "$unzipped/$program" "$field"
  done
done
for text in $texts; do
  check "$text starts with the UTF-8 byte-order mark" test "$(head -c 3 "$unzipped/$text" | od -An -tx1)" = " ef bb bf"
  check "$text is valid UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$unzipped/$text"
  check "every line of $text ends in CRLF" test "$(grep -c $'\r$' "$unzipped/$text")" -eq "$(wc -l <"$unzipped/$text")"
done
manual="$unzipped/vantrel-pack.txt"
check "the manual has no Unicode hyphen or minus" test "$(grep -c $'\u2010\|\u2212' "$manual")" -eq 0
check "no word of the manual is broken at a line's end" test "$(grep -cE '[[:alpha:]]-'$'\r''$' "$manual")" -eq 0
check "the manual keeps its options" grep -q -- '--contact-sheet PACK SHEET.png' "$manual"
# The manual for Windows: what a Windows user types, and nothing that exists
# only on Unix. Each pattern must match the manual page as Unix reads it, so
# that a pattern that matches nothing cannot pass for a clean text.
# Both as one line, so that a phrase broken across lines is found.
one_line() { tr -d '\r' | tr '\n' ' ' | tr -s ' '; }
unix_page=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL=78n "$root/src/cli/vantrel-pack.1" | one_line)
windows_page=$(one_line <"$manual")
while IFS=$'\t' read -r pattern what; do
  check "the manual page names $what" grep -qE -- "$pattern" <<<"$unix_page"
  check "the Windows manual names no $what" test -z "$(grep -oE -- "$pattern" <<<"$windows_page")"
done <<'EOF2'
getopt	getopt_long(3)
O_TMPFILE	O_TMPFILE
SIG[A-Z]+	signal
symbolic link	symbolic link
FIFO	FIFO
permission bit	permission bit
(^| )convert 	the convert command
[a-z]+\([1-8]\)	Unix manual section
[[:alnum:]]/( |[[:alnum:]])	path with a / separator
EOF2
for windows in 'vantrel-pack.exe --list PACK' 'skin\9.bmp' 'magick art.png BMP3:work\12.bmp' \
               '%ERRORLEVEL%' 'start /wait' 'vantrel-pack.exe /?' "Vantrel $version for Windows"; do
  check "the Windows manual names $windows" grep -qF -- "$windows" <<<"$windows_page"
done
notices="$unzipped/THIRD-PARTY-NOTICES.txt"
for notice in 'Jean-loup Gailly and Mark Adler' 'PNG Reference Library License' 'Copyright 2016 Eric Biggers' \
              'mingw-w64 project'; do
  check "THIRD-PARTY-NOTICES.txt carries the notice of '$notice'" grep -qF "$notice" "$notices"
done
check "LICENSE.txt is the MIT licence" grep -q 'Permission is hereby granted, free of charge' "$unzipped/LICENSE.txt"
check "NEWS.txt tells of version $version" grep -qx "## $version"$'\r' "$unzipped/NEWS.txt"
readme="$unzipped/README.txt"
for mode in --contact-sheet --strict --extract --list --classic-headers --hi-res --jobs '/s /in' 12.bmp BMP3:; do
  check "README.txt tells of $mode" grep -q -- "$mode" "$readme"
done

# A prefix of its own, as on a Windows machine that never saw the project.
export WINEPREFIX="$scratch/prefix"
source "$root/scripts/wine-env.sh"
vantrel_start_display || exit 1
vantrel_start_wine
trap 'vantrel_stop_wine; vantrel_stop_display; rm -rf "$scratch"' EXIT
drive_c="$WINEPREFIX/drive_c"
unzip -q "$zip" -d "$drive_c"
cp -r "$root/samples/skin" "$drive_c/skin"
mkdir "$drive_c/out"
run() {  # run <program> <arguments...>: from the unpacked folder, as C:\...
  local program=$1; shift
  (cd "$drive_c/$folder" && timeout 120 wine "C:\\$folder\\$program" "$@" </dev/null 2>"$scratch/err")
}

run vantrel.exe /s /in 'C:\skin' /out 'C:\out\batch.res' >/dev/null
check "the batch run writes its pack" test -f "$drive_c/out/batch.res"
run vantrel-pack.exe --quiet --classic-headers -o 'C:\out\tool' 'C:\skin' >/dev/null
check "vantrel-pack.exe writes its pack" test -f "$drive_c/out/tool.res"
check "both programs write the same pack" cmp -s "$drive_c/out/batch.res" "$drive_c/out/tool.res"
run vantrel-pack.exe --list 'C:\out\tool.res' >"$scratch/list"
check "--list checks the pack" grep -q '^C:\\out\\tool.res: .*' "$scratch/list"
check "--list finds it undamaged, its lines ending in CRLF" grep -qx $'C:\\\\out\\\\tool.res: all checks passed\r' "$scratch/list"
run vantrel-pack.exe --quiet --extract 'C:\out\tool.res' 'C:\out\back' >/dev/null
check "--extract writes one file per image" \
  test "$(ls "$drive_c/out/back" | wc -l)" -eq "$(ls "$root/samples/skin"/*.bmp | wc -l)"
run vantrel-pack.exe --quiet --classic-headers -o 'C:\out\again.res' 'C:\out\back' >/dev/null
check "the extracted files pack to the same pack" cmp -s "$drive_c/out/again.res" "$drive_c/out/tool.res"

[ "$failures" -eq 0 ] && echo "the Windows zip is reproducible and runs from a fresh prefix"
exit $((failures > 0))
