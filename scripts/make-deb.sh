#!/usr/bin/env bash
# Builds dist/vantrel-pack_<version>_amd64.deb with Debian's tools from
# debian/, in a copy of the sources under build/deb (dpkg-buildpackage
# writes its results beside the tree it builds), and has lintian check it:
# any error fails. One commit gives the same package byte for byte wherever
# it was cloned: SOURCE_DATE_EPOCH is the commit's time, and the build flags
# map the build path away.
# Usage: make-deb.sh <output dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "make-deb: $*" >&2; exit 1; }
[ $# -eq 1 ] || { echo "usage: make-deb.sh <output dir>" >&2; exit 2; }
out=$1

version=$(sed -n 's/^project(Vantrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog is at $changelog_version, the project at $version: add an entry (dch -v $version)"
# The news users read are in step with both: the newest entry is this version's.
news_version=$(sed -n 's/^## \([0-9][0-9.]*\)$/\1/p' "$root/NEWS.md" | head -n 1)
[ "$news_version" = "$version" ] ||
  fail "the newest entry of NEWS.md is ${news_version:-none}, the project is at $version: write its entry"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

work="$root/build/deb"
tree="$work/vantrel-$version"
rm -rf "$work"
mkdir -p "$tree"
# The sources as a clone holds them: tracked and new files, no build tree.
git -C "$root" ls-files -z --cached --others --exclude-standard |
  (cd "$root" && xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$tree"

export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS-}"
(cd "$tree" && dpkg-buildpackage --build=binary --no-sign) >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; fail "dpkg-buildpackage failed (the whole log: $work/build.log)"; }

deb="vantrel-pack_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
[ -f "$work/$deb" ] || fail "dpkg-buildpackage wrote no $deb"
lintian --fail-on error "$work/$deb" || fail "lintian found errors in $deb"
mkdir -p "$out"
cp "$work/$deb" "$out/$deb.partial"
mv "$out/$deb.partial" "$out/$deb"
echo "$out/$deb"
