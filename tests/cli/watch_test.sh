#!/usr/bin/env bash
# vantrel-pack --watch as a designer runs it: packs, then packs again after
# each save (in place, truncated then written, a temporary file renamed
# over the image), once for a burst of files copied in, never for an
# editor's other files, leaving out an image that cannot be read; SIGTERM
# ends it by the signal with nothing beside the pack, a repack that writes
# no pack keeps the last good one, and a folder renamed or removed ends it
# with 1.
# Usage: watch_test.sh <vantrel-pack> <sample skin directory>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
scratch=$(mktemp -d)
watcher=
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}

# wait_for <count> <pattern>: until the watch's standard error holds <count>
# lines that match <pattern> (an extended regular expression), at most a
# minute; false when it never did.
wait_for() {
  local n
  for n in $(seq 1200); do
    [ "$(grep -cE -- "$2" "$scratch/err")" -ge "$1" ] && return 0
    kill -0 "$watcher" 2>/dev/null || break
    sleep 0.05
  done
  echo "  waited in vain for $1 line(s) like: $2"; sed 's/^/  | /' "$scratch/err"
  return 1
}
# the pack a fresh run makes of the folder as it is now
is_fresh_pack() {
  "$tool" -q -o "$scratch/fresh.res" "$scratch/skin" 2>/dev/null; cmp -s "$scratch/fresh.res" "$scratch/out/skin.res"
}
repacks() { grep -c ' changed; ' "$scratch/err"; }
# altered <bitmap> <byte>: the bitmap with its last pixel byte <byte> (octal),
# an image no pack holds yet.
altered() { head -c -1 "$1"; printf "\\$2"; }

images=$(ls "$skin"/*.bmp | wc -l)
mkdir "$scratch/skin" "$scratch/out"
cp "$skin"/*.bmp "$scratch/skin/"
"$tool" --watch -j 2 -o "$scratch/out/skin.res" "$scratch/skin" 2>"$scratch/err" &
watcher=$!
check "it packs first and says that it watches" wait_for 1 "^vantrel-pack: watching $scratch/skin for changes; Ctrl\+C ends$"
check "  the first pack is the plain run's" is_fresh_pack

# Saved in place: truncated, then written.
altered "$skin/1.bmp" 125 >"$scratch/skin/1.bmp"
check "a save in place is one repack that names the image" wait_for 1 \
  "^vantrel-pack: 1\.bmp changed; $scratch/out/skin\.res written in [0-9]+\.[0-9]{2} s, $((images - 1)) blocks reused, 1 compressed$"
check "  the pack is the folder's" is_fresh_pack

# An editor's temporary file renamed over the image, beside its swap and
# backup files.
cp "$skin/3.bmp" "$scratch/skin/.2.bmp.swp"
cp "$skin/3.bmp" "$scratch/skin/2.bmp~"
altered "$skin/2.bmp" 126 >"$scratch/skin/2.bmp.tmp"
mv "$scratch/skin/2.bmp.tmp" "$scratch/skin/2.bmp"
check "a temporary file renamed over the image is one repack" wait_for 1 "^vantrel-pack: 2\.bmp changed; .* 1 compressed$"
check "  the pack is the folder's" is_fresh_pack
check "  the editor's other files named no change" test -z "$(grep -E 'swp|~|\.tmp' "$scratch/err")"

# A burst of files copied in at once.
mkdir "$scratch/many"
for n in $(seq 100 199); do cp "$skin/$((n % images + 1)).bmp" "$scratch/many/$n.bmp"; done
before=$(repacks)
cp "$scratch/many"/*.bmp "$scratch/skin/"
check "a burst of 100 files is packed" wait_for 1 " and [0-9]+ more changed; "
for _ in $(seq 600); do is_fresh_pack && break; sleep 0.1; done
check "  the pack holds all of them" is_fresh_pack
after=$(repacks)
check "  in a few repacks, not one a file ($((after - before)))" test $((after - before)) -le 3

# An image that cannot be read is left out, as a plain run leaves it out.
printf 'BM not a bitmap' >"$scratch/skin/5.bmp"
check "an unreadable image is left out with its reason" wait_for 1 "^vantrel-pack: $scratch/skin/5\.bmp: "
check "  and told in the repack's line" wait_for 1 "^vantrel-pack: 5\.bmp changed; .*, 1 image left out$"
check "  the pack is the folder's" is_fresh_pack

kill -TERM "$watcher"
wait "$watcher"
status=$?
watcher=
check "SIGTERM ends it by the signal ($status)" test "$status" -eq 143
check "  with nothing beside the pack" test "$(ls -A "$scratch/out")" = skin.res

# A repack that writes no pack (here --strict refusing an unreadable image)
# keeps the last good one.
mkdir "$scratch/strict"
cp "$skin"/*.bmp "$scratch/strict/"
: >"$scratch/err"
"$tool" --watch --strict -o "$scratch/out/strict.res" "$scratch/strict" 2>"$scratch/err" &
watcher=$!
check "a strict watch starts" wait_for 1 "^vantrel-pack: watching "
cp "$scratch/out/strict.res" "$scratch/strict-before.res"
printf 'BM not a bitmap' >"$scratch/strict/5.bmp"
check "a repack that writes no pack says so" \
  wait_for 1 "^vantrel-pack: 5\.bmp changed; no pack written, $scratch/out/strict\.res stays as it was$"
check "  after the run's own reason" grep -q '^vantrel-pack: --strict: 1 image left out' "$scratch/err"
check "  and keeps the last good pack" cmp -s "$scratch/out/strict.res" "$scratch/strict-before.res"
kill "$watcher"
wait "$watcher"
watcher=

# The folder renamed, and removed.
for gone in renamed removed; do
  mkdir "$scratch/$gone"
  cp "$skin/1.bmp" "$scratch/$gone/"
  : >"$scratch/err"
  "$tool" --watch -q -o "$scratch/out/$gone.res" "$scratch/$gone" 2>"$scratch/err" &
  watcher=$!
  check "a watch of the folder to be $gone starts" wait_for 1 "^vantrel-pack: watching "
  if [ "$gone" = renamed ]; then mv "$scratch/$gone" "$scratch/$gone.moved"; else rm -r "$scratch/$gone"; fi
  wait "$watcher"
  status=$?
  watcher=
  check "the folder $gone ends the watch with 1 ($status)" test "$status" -eq 1
  check "  and says so" grep -qxF "vantrel-pack: $scratch/$gone was removed or renamed; no longer watching" "$scratch/err"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the --watch checks passed"
