#!/usr/bin/env bash
# The releases as a newcomer makes them: the current commit cloned twice, into
# directories of different names and depths, `make dist` and `make deb` in
# each; the two zips and the two packages must be the same bytes. Then the
# package is installed, used and purged where that changes nothing else
# (scripts/test-deb-install.sh). The clones get this tree's unpacked zlib and
# libpng sources when it has them, so that nothing is fetched again.
# Usage: check-releases.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "check-releases: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clones=("$work/a" "$work/other/place/vantrel")
for clone in "${clones[@]}"; do
  git clone -q "$root" "$clone"
  for library in zlib libpng; do
    if [ -d "$root/build/$library/source" ]; then
      mkdir -p "$clone/build/$library"
      cp -a "$root/build/$library/source" "$root/build/$library/source.version" "$clone/build/$library/"
    fi
  done
  make -C "$clone" dist deb >"$clone.log" 2>&1 || { tail -n 40 "$clone.log" >&2; fail "make dist deb failed in $clone"; }
done

for kind in zip deb; do
  first=$(ls "${clones[0]}"/dist/*."$kind")
  second=$(ls "${clones[1]}"/dist/*."$kind")
  cmp "$first" "$second" || fail "two clones give different ${kind}s: $first, $second"
  echo "check-releases: $(basename "$first") is the same from two clones"
done
"$root/scripts/test-deb-install.sh" "$(ls "${clones[0]}"/dist/*.deb)"
