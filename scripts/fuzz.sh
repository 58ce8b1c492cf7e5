#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*_fuzzer.cpp) with clang in build/fuzz
# and runs them side by side, one process per target, each with its own log.
#
# Usage:
#   scripts/fuzz.sh regression [seconds] [targets...]
#     What `make test` runs. Each target replays its stored corpus,
#     fuzz/corpus/<target>/, and the seeds that fuzz/seed_corpus.cpp writes,
#     then fuzzes for the given seconds (default 5) in a scratch copy,
#     build/fuzz/regression/<target>/, made afresh on every run: the stored
#     corpus is only ever read. A target without a stored corpus fails.
#   scripts/fuzz.sh campaign [seconds] [targets...]
#     What `make fuzz` runs: the same start, then the given seconds (default
#     60) of fuzzing into build/fuzz/corpus/<target>/, which keeps growing
#     from one campaign to the next.
#   scripts/fuzz.sh merge [targets...]
#     Adds to fuzz/corpus/<target>/ those inputs of build/fuzz/corpus/<target>/
#     that reach code the stored ones do not (libFuzzer's -merge=1), and
#     prints each stored corpus's size.
# Targets are named as built (fuzz_bitmap, fuzz_pack, ...); none means all.
#
# Any crash, sanitizer report, leak, single allocation over 128 MB or rule
# of a target that does not hold fails the run: the tail of the target's log
# (build/fuzz/logs/<mode>/<target>.log) is printed and the input is kept in
# build/fuzz/findings/<target>/; `build/fuzz/fuzz/<target> <file>` replays it.
#
# Refreshing the stored corpus from a campaign:
#   scripts/fuzz.sh campaign 600
#   scripts/fuzz.sh merge
# which for each target runs
#   build/fuzz/fuzz/<target> -merge=1 fuzz/corpus/<target> build/fuzz/corpus/<target>
# The names are libFuzzer's hashes of the contents. To minimise a stored
# corpus afresh rather than add to it, merge it and the campaign's corpus
# into an empty directory and put that in its place. Keep the stored corpora
# small (a few hundred KB together, no file over 64 KB): `make test` replays
# them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
stored="$root/fuzz/corpus"

usage() {
  echo "usage: fuzz.sh regression [seconds] [targets...]" >&2
  echo "       fuzz.sh campaign [seconds] [targets...]" >&2
  echo "       fuzz.sh merge [targets...]" >&2
  exit 2
}
mode=${1:-}
shift || true
case "$mode" in
  regression) seconds=5 ;;
  campaign) seconds=60 ;;
  merge) seconds= ;;
  *) usage ;;
esac
# Not 0: libFuzzer takes that for no limit at all.
if [ -n "$seconds" ] && [[ "${1:-}" =~ ^[1-9][0-9]*$ ]]; then
  seconds=$1
  shift
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }
elapsed() { # since <start ms>, as seconds with one decimal
  local ms=$(($(now_ms) - $1))
  printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100))
}

started=$(now_ms)
# libpng is compiled from Debian's source, instrumented as our code is, so
# that its branches guide the mutations too.
"$root/scripts/fetch-libpng-source.sh" >/dev/null
cmake -G Ninja -S "$root" -B "$build" -DVANTREL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz/all vantrel-pack
echo "fuzz: build $(elapsed "$started")"

# One target per fuzz/<name>_fuzzer.cpp, as fuzz/CMakeLists.txt builds them;
# a binary left in the build tree by a target since renamed is no target.
targets=()
for source in "$root"/fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" _fuzzer.cpp)
  [ -x "$build/fuzz/fuzz_$name" ] && targets+=("fuzz_$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }
if [ $# -gt 0 ]; then
  for name in "$@"; do
    [ -x "$build/fuzz/$name" ] || { echo "fuzz: no target $name (there are: ${targets[*]})" >&2; exit 2; }
  done
  targets=("$@")
fi

# The targets write each input to a scratch file: keep those in memory, in a
# directory of this run's own, so that a target that dies leaves nothing behind.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-fuzz.XXXXXX")
export TMPDIR="$scratch"
declare -A pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

count_files() { find "$1" -maxdepth 1 -type f | wc -l; }
# Where a target fuzzes: a campaign's corpus grows, a regression's is scratch.
corpus_of() {
  if [ "$mode" = regression ]; then echo "$build/regression/$1"; else echo "$build/corpus/$1"; fi
}

if [ "$mode" = merge ]; then
  failed=0
  for name in "${targets[@]}"; do
    if [ ! -d "$build/corpus/$name" ]; then
      echo "!! $name: no campaign corpus in build/fuzz/corpus/$name to merge"
      failed=1
      continue
    fi
    mkdir -p "$stored/$name"
    before=$(count_files "$stored/$name")
    if ! "$build/fuzz/$name" -merge=1 -malloc_limit_mb=128 "$stored/$name" "$build/corpus/$name" \
        >"$scratch/$name.log" 2>&1; then
      echo "!! $name: the merge failed"
      tail -n 30 "$scratch/$name.log"
      failed=1
      continue
    fi
    largest=$(find "$stored/$name" -type f -printf '%s\n' | sort -n | tail -n 1)
    printf '%-22s %4d inputs (%d new), %s, largest %s bytes\n' "$name" "$(count_files "$stored/$name")" \
      $(($(count_files "$stored/$name") - before)) "$(du -sh --apparent-size "$stored/$name" | cut -f1)" \
      "${largest:-0}"
  done
  echo "fuzz: the stored corpora hold $(du -sh --apparent-size "$stored" | cut -f1) in all"
  exit $failed
fi

# vantrel-pack -o PACK DIR, its lines kept in a log that only a failure shows:
# some seeds are meant to be left out, and the tool says so; a seed that is
# the only image of its folder then makes no pack.
pack_seed() { # <log> <dir> <pack> [options]
  local log=$1 dir=$2 pack=$3 output
  shift 3
  if ! output=$("$build/vantrel-pack" --quiet "$@" -o "$pack" "$dir" 2>&1); then
    printf '%s\n' "$output" >>"$log"
    if [[ $output != *"no image could be packed"* ]]; then
      cat "$log" >&2
      exit 1
    fi
  fi
}

# The pack readers start from packs of the seed bitmaps: each one alone, as
# element 1, which keeps the inputs small and quick to mutate, and three in
# one high-resolution pack, two of them with the same number.
seed_packs() { # <corpus> <log>
  local corpus=$1 log=$2 work="$scratch/pack-seeds" seed
  : >"$log"
  for seed in "$corpus"/*.bmp; do
    rm -rf "$work" && mkdir -p "$work"
    cp "$seed" "$work/1.bmp"
    pack_seed "$log" "$work" "$corpus/pack_$(basename "$seed" .bmp).res"
  done
  rm -rf "$work" && mkdir -p "$work"
  cp "$corpus/info_8.bmp" "$work/1.bmp"
  cp "$corpus/info_4_rle.bmp" "$work/1_again.bmp"
  cp "$corpus/core_24.bmp" "$work/2.bmp"
  pack_seed "$log" "$work" "$corpus/pack_three.res" --hi-res
  rm -rf "$work"
}

# Each target's corpus: the stored inputs and the seeds, and for a campaign
# what earlier campaigns found.
logs="$build/logs/$mode"
mkdir -p "$logs"
declare -A expected=()
for name in "${targets[@]}"; do
  if [ "$mode" = regression ]; then
    if [ -z "$(find "$stored/$name" -maxdepth 1 -type f 2>/dev/null | head -n 1)" ]; then
      echo "fuzz: $name has no stored corpus in fuzz/corpus/$name (see the header of $0)" >&2
      exit 1
    fi
    rm -rf "$(corpus_of "$name")"
  fi
  corpus=$(corpus_of "$name")
  mkdir -p "$corpus" "$build/findings/$name"
  # Copies: nothing a run does reaches the stored files.
  if [ -d "$stored/$name" ]; then
    cp -r "$stored/$name"/. "$corpus"/
  fi
  "$build/fuzz/seed_corpus" "$corpus"
  if [ "$name" = fuzz_extract ] || [ "$name" = fuzz_contact_sheet ]; then
    seed_packs "$corpus" "$logs/$name.seeds.log"
  fi
  expected[$name]=$(count_files "$corpus")
done

echo "fuzz: $mode, ${#targets[@]} target(s) side by side for $seconds s each; logs in ${logs#"$root"/}/"
started=$(now_ms)
for name in "${targets[@]}"; do
  # A single allocation above 128 MB counts as a finding: no input is that large.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -malloc_limit_mb=128 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name/" "$(corpus_of "$name")" >"$logs/$name.log" 2>&1 &
  pids[$name]=$!
done

failed=()
for name in "${targets[@]}"; do
  log="$logs/$name.log"
  if wait "${pids[$name]}"; then status=0; else status=$?; fi
  unset "pids[$name]"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  # Every input of the corpus must have been run, the stored ones above all:
  # libFuzzer counts the files it loads and says INITED once it has run them.
  inputs=$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\).*/\1/p' "$log" | head -n 1)
  grep -q '^#[0-9]*[[:space:]]*INITED ' "$log" || inputs=0
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  if [ $status -eq 0 ] && [ -n "$runs" ] && [ "${inputs:-0}" -eq "${expected[$name]}" ]; then
    printf '%-22s ok %9d runs, %s, %d inputs replayed, corpus now %d\n' "$name" "$runs" \
      "${coverage:-no coverage}" "$inputs" "$(count_files "$(corpus_of "$name")")"
    continue
  fi
  failed+=("$name")
  echo "!! $name FAILED (status $status, ${inputs:-no} of ${expected[$name]} inputs replayed); log $log"
  grep -m 1 -E 'ERROR: |SUMMARY: |does not hold|runtime error' "$log" || true
  tail -n 30 "$log"
  sed -n 's/.*Test unit written to \(.*\)$/!! input kept: \1/p' "$log" | sort -u
done
echo "fuzz: $mode took $(elapsed "$started") for ${#targets[@]} target(s)${failed:+; failed: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
