#!/usr/bin/env bash
# Writes the texts of the Windows zip into a directory: README.txt, and
# vantrel-pack.txt, the manual page as plain text. Both as Notepad opens them
# right whatever its version: UTF-8 with a byte-order mark, CRLF line ends.
# The manual is rendered without hyphenation and without breaks at a word's
# hyphens, so that every word stays whole on its line (a search finds it),
# and with ASCII hyphens and minus signs, as the options are typed.
# Usage: windows-texts.sh <version> <directory>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: windows-texts.sh <version> <directory>" >&2; exit 2; }
version=$1
out=$2

for_notepad() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }

sed "s/@VERSION@/$version/" "$root/packaging/README-windows.txt" | for_notepad >"$out/README.txt.partial"
# 78 columns: the 80 of a console less the margin.
{ printf '.cflags 0 -\n'; cat "$root/src/cli/vantrel-pack.1"; } |
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL=78n -rHY=0 |
  sed 's/\xE2\x80\x90/-/g; s/\xE2\x88\x92/-/g' | for_notepad >"$out/vantrel-pack.txt.partial"
grep -q 'vantrel-pack' "$out/vantrel-pack.txt.partial" || { echo "windows-texts: the manual page did not render" >&2; exit 1; }
mv "$out/README.txt.partial" "$out/README.txt"
mv "$out/vantrel-pack.txt.partial" "$out/vantrel-pack.txt"
