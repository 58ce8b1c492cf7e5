#!/usr/bin/env bash
# Writes the texts of the Windows zip into a directory: README.txt;
# vantrel-pack.txt, the manual rendered for Windows from the manual page's
# source (its Windows passages, not its Unix ones); NEWS.txt; LICENSE.txt;
# and THIRD-PARTY-NOTICES.txt, the notices of the libraries linked into the
# programs, zlib's, libpng's and libdeflate's taken from the sources that
# were compiled.
# All as Notepad opens them right whatever its version: UTF-8 with a
# byte-order mark, CRLF line ends. The manual is rendered without
# hyphenation and without breaks at a word's hyphens, so that every word
# stays whole on its line (a search finds it), and with ASCII hyphens and
# minus signs, as the options are typed.
# Usage: windows-texts.sh <version> <directory> <zlib sources> <libpng sources> <libdeflate sources>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 5 ] || {
  echo "usage: windows-texts.sh <version> <directory> <zlib sources> <libpng sources> <libdeflate sources>" >&2
  exit 2
}
version=$1
out=$2
zlib=$3
libpng=$4
libdeflate=$5
fail() { echo "windows-texts: $*" >&2; exit 1; }

for_notepad() { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; }
# write <name>: the text on standard input as <directory>/<name>, whole or not at all.
write() { for_notepad >"$out/$1.partial"; mv "$out/$1.partial" "$out/$1"; }

sed "s/@VERSION@/$version/" "$root/packaging/README-windows.txt" | write README.txt

# 78 columns: the 80 of a console less the margin. The manual page's header
# and footer lines name a Unix manual section; a title takes their place.
title="vantrel-pack.exe, the command-line tool of Vantrel $version for Windows"
manual=$({ printf '.cflags 0 -\n'; cat "$root/src/cli/vantrel-pack.1"; } |
  LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou -rLL=78n -rHY=0 -rW1 |
  sed '1d;$d; s/\xE2\x80\x90/-/g; s/\xE2\x88\x92/-/g')
grep -q 'vantrel-pack.exe' <<<"$manual" || fail "the manual page did not render"
{ echo "$title"; echo "${title//?/=}"; echo; sed '/./,$!d' <<<"$manual"; } | write vantrel-pack.txt

write NEWS.txt <"$root/NEWS.md"
write LICENSE.txt <"$root/LICENSE"

for licence in "$zlib/LICENSE" "$libpng/LICENSE" "$libdeflate/COPYING"; do
  [ -s "$licence" ] || fail "no $licence"
done
zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib/zlib.h")
libpng_version=$(sed -n 's/^#define PNG_LIBPNG_VER_STRING "\(.*\)"/\1/p' "$libpng/png.h")
libdeflate_version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$libdeflate/libdeflate.h")
[ -n "$zlib_version" ] && [ -n "$libpng_version" ] && [ -n "$libdeflate_version" ] ||
  fail "no version in $zlib/zlib.h, $libpng/png.h or $libdeflate/libdeflate.h"
section() { echo; echo; echo "$1"; echo "${1//?/-}"; }
{
  echo "Third-party notices"
  echo "==================="
  echo "vantrel.exe and vantrel-pack.exe carry these libraries within them."
  echo "Their authors ask that their notices go with the programs:"
  section "zlib $zlib_version"
  cat "$zlib/LICENSE"
  section "libpng $libpng_version"
  cat "$libpng/LICENSE"
  section "libdeflate $libdeflate_version"
  cat "$libdeflate/COPYING"
  echo; echo
  cat "$root/packaging/runtime-notices.txt"
} | write THIRD-PARTY-NOTICES.txt
