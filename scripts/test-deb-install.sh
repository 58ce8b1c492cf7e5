#!/usr/bin/env bash
# Installs the Debian package with apt-get where it changes nothing else: in
# a mount namespace of its own, into an overlay of the root file system whose
# changes go to a scratch directory that is thrown away. There it runs
# vantrel-pack --version, packs the sample skin, asks man where the manual
# page is, completes an option, finds the licence and the news, removes the
# package with purge, and checks that nothing of it is
# left: none of its files, and no change outside the package manager's own
# records. Needs root (unshare, mount); exits 77 when the system refuses the
# namespace or the overlay.
# Usage: test-deb-install.sh <vantrel-pack .deb>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "test-deb-install: $*" >&2; exit 1; }
[ $# -ge 1 ] || { echo "usage: test-deb-install.sh <deb>" >&2; exit 2; }
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -f "$deb" ] || fail "no $deb"

if [ "${VANTREL_IN_NAMESPACE-}" != 1 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "test-deb-install: skipped: needs root for its namespace"; exit 77; }
  unshare --mount --propagation private true 2>/dev/null ||
    { echo "test-deb-install: skipped: the system refuses a mount namespace"; exit 77; }
  # The mount point outlives the namespace, empty; removed here.
  scratch=$(mktemp -d)
  status=0
  VANTREL_IN_NAMESPACE=1 unshare --mount --propagation private "$0" "$deb" "$scratch" || status=$?
  rmdir "$scratch"
  exit "$status"
fi

# In the namespace: every mount below is gone with it.
scratch=$2
mount -t tmpfs vantrel-check "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/merged"
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/merged" ||
  { echo "test-deb-install: skipped: the system refuses an overlay of /"; exit 77; }
merged=$scratch/merged
for system in proc sys dev; do
  mount --rbind "/$system" "$merged/$system"
done
check=/var/tmp/vantrel-deb-check  # inside the overlay
mkdir -p "$merged$check"
cp "$deb" "$merged$check/"
cp -r "$root/samples/skin" "$merged$check/skin"
inside() { chroot "$merged" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

# Nothing to compare with when the package is there already.
if inside dpkg-query -W -f='${Status}' vantrel-pack 2>/dev/null | grep -q 'ok installed'; then
  fail "a vantrel-pack package is installed on this machine; remove it first"
fi

failures=0
check() {  # check <description> <command...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

version=$(dpkg-deb -f "$deb" Version)
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  "$check/$(basename "$deb")" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "apt-get install failed"; }
check "vantrel-pack --version names the package's version first" \
  test "$(inside vantrel-pack --version | head -n 1)" = "vantrel-pack $version"
check "vantrel-pack --version gives the MIT licence" \
  grep -qx 'License MIT: .*' <<<"$(inside vantrel-pack --version)"
# What bash-completion loads when vantrel-pack is first completed.
check "the completion offers the options" grep -qx -- '--contact-sheet' <<<"$(inside bash --norc -c '
  source /usr/share/bash-completion/completions/vantrel-pack &&
  COMP_WORDS=(vantrel-pack --con) COMP_CWORD=1 && _vantrel_pack && printf "%s\n" "${COMPREPLY[@]}"')"
check "the copyright file gives the MIT (Expat) licence" \
  grep -q '^License: Expat' "$merged/usr/share/doc/vantrel-pack/copyright"
check "the news come with the package" test -s "$merged/usr/share/doc/vantrel-pack/NEWS.md.gz"
check "the installed tool packs the sample skin" \
  inside vantrel-pack --quiet -o "$check/sample.res" "$check/skin"
check "the pack passes --list" inside vantrel-pack --list "$check/sample.res" >/dev/null
check "man finds the compressed manual page" \
  test "$(inside man -w vantrel-pack)" = /usr/share/man/man1/vantrel-pack.1.gz
rm -rf "$merged$check"

inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y vantrel-pack >"$scratch/purge.log" 2>&1 ||
  { cat "$scratch/purge.log"; fail "apt-get purge failed"; }
while IFS= read -r path; do
  path=${path#.}
  [ -d "$merged$path" ] && [ ! -L "$merged$path" ] && continue  # directories that others use stay
  check "$path is gone" test ! -e "$merged$path"
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
check "no vantrel-pack directory is left" test ! -e "$merged/usr/share/doc/vantrel-pack"
# What changed (a file, a link, or the overlay's mark of one removed), besides
# the records of dpkg, apt and man-db's index.
left=$(cd "$scratch/upper" && find . -mindepth 1 \( -type f -o -type l -o -type c \) |
  grep -vE '^\./(var/lib/(dpkg|apt)|var/log|var/cache/(apt|man|debconf)|var/tmp)/' || true)
check "the package left nothing behind${left:+: $left}" test -z "$left"

[ "$failures" -eq 0 ] && echo "test-deb-install: $(basename "$deb") installs, runs, and leaves nothing when purged"
exit $((failures > 0))
