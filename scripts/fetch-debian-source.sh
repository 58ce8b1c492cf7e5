#!/usr/bin/env bash
# Fetches and unpacks Debian's source package of a library, in the version of
# the installed native development package, for the Windows build to
# compile with our mingw compiler (so both builds run the same code).
#
# The source lines are the system's own archive and suites with deb-src in
# place of deb, kept in a sources list and package lists of our own, so the
# system's apt state is never touched. Idempotent: once the wanted version is
# unpacked, nothing is downloaded again.
# Usage: fetch-debian-source.sh DEV-PACKAGE MARKER-FILE DIRECTORY
#   DEV-PACKAGE  the installed package whose source is wanted (zlib1g-dev)
#   MARKER-FILE  a file the unpacked tree must hold at its top (zlib.h)
#   DIRECTORY    where the sources go (DIRECTORY/source)
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: fetch-debian-source.sh DEV-PACKAGE MARKER-FILE DIRECTORY" >&2; exit 2; }
package=$1
marker=$2
dest=$3
fail() { echo "fetch-debian-source: $*" >&2; exit 1; }

read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package" 2>/dev/null) ||
  fail "$package is not installed (scripts/install-deps.sh installs it)"
[ -n "${version:-}" ] || fail "cannot tell the version of $package"

source_dir="$dest/source"
stamp="$dest/source.version"
if [ -f "$source_dir/$marker" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  echo "$source $version sources are unpacked in $source_dir."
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
dsc=$(ls "$download/${source}_${version#*:}.dsc" 2>/dev/null || true)
if [ -z "$dsc" ]; then
  echo "Fetching Debian's $source $version sources into $dest"
  step "apt-get update of the source lists failed (lists in $apt_dir)" \
    apt-get "${apt_options[@]}" -q update
  # A security update may have replaced the installed version's sources in
  # the archive (or a mirror may miss some of its files): then the newest
  # Debian revision of the same upstream release that downloads stands in;
  # it differs by such updates' patches only.
  available=$(apt-cache "${apt_options[@]}" showsrc "$source" 2>/dev/null | sed -n 's/^Version: //p')
  candidates=$version
  if ! grep -qxF "$version" <<<"$available"; then
    candidates=$(grep -F "${version%-*}-" <<<"$available" | sort -u | sort -rV || true)
  fi
  for fetched in $candidates; do
    # apt checks each file against the signed index; as root it downloads
    # without its sandbox user, who may not write here, and says so.
    if (cd "$download" && apt-get "${apt_options[@]}" -q source --download-only "$source=$fetched") >>"$log" 2>&1; then
      dsc="$download/${source}_${fetched#*:}.dsc"
      break
    fi
  done
  [ -n "$dsc" ] && [ -f "$dsc" ] || { cat "$log" >&2; fail "apt-get source could not download $source ${version%-*}"; }
  [ "$fetched" = "$version" ] ||
    echo "The archive does not deliver $source $version; took $fetched, the same upstream release."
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
[ -f "$unpacked/$marker" ] || fail "$dsc holds no $marker"
rm -rf "$source_dir"
mv "$unpacked" "$source_dir"
echo "$version" >"$stamp"
echo "$source $version sources are unpacked in $source_dir."
