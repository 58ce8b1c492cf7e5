#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz, writes their seeds into
# build/fuzz/corpus/<target>/ and runs every target for the given number of
# seconds (default 60). Fails when any target finds a crash, a sanitizer
# report or a leak; the input that caused it lands in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [seconds per target] [target names, e.g. fuzz_bitmap]
set -euo pipefail
seconds=${1:-60}
shift || true
only=" $* "
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

cmake -G Ninja -S "$root" -B "$build" -DVANTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz/all vantrel-pack

# The targets write each input to a scratch file: keep those in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

failed=0
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  if [ "$only" != "  " ] && [[ "$only" != *" $name "* ]]; then
    continue
  fi
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  "$build/fuzz/seed_corpus" "$corpus"
  # The pack reader starts from a pack of the seed bitmaps.
  if [ "$name" = fuzz_extract ] || [ "$name" = fuzz_contact_sheet ]; then
    "$build/vantrel-pack" --quiet -o "$corpus/seeds.res" "$corpus"
  fi
  echo "== $name: $seconds s, corpus $corpus"
  # A single allocation above 128 MB counts as a finding: no input is that large.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$target" -max_total_time="$seconds" -malloc_limit_mb=128 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1; then
    grep -E '^(#[0-9]+ +DONE|stat::)' "$log" || true
  else
    echo "!! $name failed; see $log"
    tail -n 30 "$log"
    failed=1
  fi
done
exit $failed
