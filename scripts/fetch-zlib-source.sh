#!/usr/bin/env bash
# Fetches and unpacks Debian's source package of zlib, in the version of the
# installed native zlib (zlib1g-dev), for the Windows build to compile:
# Debian's cross-built libz-mingw-w64 is markedly slower under Wine than the
# same sources compiled with our mingw compiler.
#
# The source lines are the system's own archive and suites with deb-src in
# place of deb, kept in a sources list and package lists of our own, so the
# system's apt state is never touched. Idempotent: once the wanted version is
# unpacked, nothing is downloaded again.
# Usage: fetch-zlib-source.sh [directory]   (default: build/zlib)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/zlib}
fail() { echo "fetch-zlib-source: $*" >&2; exit 1; }

version=$(dpkg-query -W -f='${source:Version}' zlib1g-dev 2>/dev/null) ||
  fail "zlib1g-dev is not installed (scripts/install-deps.sh installs it)"
[ -n "$version" ] || fail "cannot tell the version of zlib1g-dev"

source_dir="$dest/source"
stamp="$dest/source.version"
if [ -f "$source_dir/zlib.h" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  echo "zlib $version sources are unpacked in $source_dir."
  exit 0
fi

apt_dir="$dest/apt"
download="$dest/download"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$download"

# deb-src twins of the system's deb sources, in both of apt's formats.
: >"$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] || continue
  sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done

apt_options=(
  -o Dir::Etc::SourceList="$apt_dir/sources.list"
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
)
# apt's and dpkg-source's remarks go to a log, shown when a step fails.
log="$dest/fetch.log"
: >"$log"
step() {
  local what=$1; shift
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; fail "$what"; }
}
dsc=$(ls "$download"/zlib_"${version#*:}".dsc 2>/dev/null || true)
if [ -z "$dsc" ]; then
  echo "Fetching Debian's zlib $version sources into $dest"
  step "apt-get update of the source lists failed (lists in $apt_dir)" \
    apt-get "${apt_options[@]}" -q update
  # apt checks each file against the signed index; as root it downloads
  # without its sandbox user, who may not write here, and says so.
  step "apt-get source could not download zlib $version" \
    bash -c 'cd "$1" && shift && apt-get "$@"' _ "$download" "${apt_options[@]}" -q source --download-only "zlib=$version"
  dsc="$download/zlib_${version#*:}.dsc"
  [ -f "$dsc" ] || fail "the download holds no $dsc"
fi

# Unpacked next to the final place, then moved there, so that a broken run
# never leaves half a source tree behind.
unpacked="$dest/source.partial"
rm -rf "$unpacked"
if ! dpkg-source --no-copy -x "$dsc" "$unpacked" >>"$log" 2>&1; then
  # A damaged download is fetched afresh by the next run.
  cat "$log" >&2
  rm -rf "$unpacked" "$download"
  fail "dpkg-source could not unpack $dsc"
fi
[ -f "$unpacked/zlib.h" ] || fail "$dsc holds no zlib.h"
rm -rf "$source_dir"
mv "$unpacked" "$source_dir"
echo "$version" >"$stamp"
echo "zlib $version sources are unpacked in $source_dir."
