#!/usr/bin/env bash
# vantrel-pack under a real limit on its address space: memory that runs
# short, on the reading thread or on the workers, ends every command with a
# line that names the limit and status 1, no pack (nor sheet) written, the one
# there kept and nothing beside it; never a signal or a hang. Where the
# memory suffices after all, the pack is whole. A sanitizer's shadow memory
# does not start under a limit: such a build skips this test.
# Usage: out_of_memory_test.sh <vantrel-pack>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # check <description> <test expression...>; a failure shows the run's last lines
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; tail -n 3 err.txt 2>/dev/null | sed 's/^/  | /'; failures=$((failures + 1)); }
}
only_in() {  # only_in <directory> <names...>: the directory holds those names alone
  local dir=$1; shift
  [ "$(ls -A "$dir" | sort)" = "$(printf '%s\n' "$@" | sort)" ]
}

mib=$((1 << 20))
if ! prlimit --as=$((64 * mib)) "$tool" --version >/dev/null 2>&1; then
  echo "skipped: $tool does not start under a 64 MiB address-space limit (a sanitizer build)"
  exit 77
fi

# 60 VGA images of noise, as PNG files (stored, so that making them is quick)
# and as BMP files: their blocks hardly compress, so the pack is held whole
# in memory until the last file is read.
cd "$scratch" || exit 1
mkdir png bmp out
python3 "$here/out_of_memory_images.py" noise || exit 1
printf 'old pack' >old.res
cp old.res out/skin.res

# run <limit in MiB> <jobs> <skin>: one run under the limit; its status goes
# to `status`, its standard error to err.txt.
run() {
  timeout 120 prlimit --as=$(($1 * mib)) "$tool" --quiet --jobs "$2" -o out/skin.res "$3" 2>err.txt
  status=$?
}
# What a run that ran out of memory leaves, and what one that did not.
expect_clean_end() {  # expect_clean_end <what> <limit in MiB> <jobs>
  local hint=
  [ "$3" -gt 1 ] && hint=" (try a lower --jobs than $3)"
  check "$1: the last line names the limit" \
    test "$(tail -n 1 err.txt)" = "vantrel-pack: out of memory under RLIMIT_AS of $2 MiB; no pack written$hint"
  check "$1: the pack there is kept" cmp -s old.res out/skin.res
  check "$1: and nothing is left beside it" only_in out skin.res
}

# Far too little for the pack: always out of memory, on one job and on many.
for jobs in 1 15; do
  for skin in bmp png; do
    run 40 "$jobs" "$skin"
    check "$skin on $jobs jobs under 40 MiB ends with status 1 (status $status)" test "$status" -eq 1
    expect_clean_end "$skin on $jobs jobs under 40 MiB" 40 "$jobs"
  done
done

# About as much as 15 workers need: runs differ in where the memory runs
# out, most often on a worker decoding its PNG file. Each run either packs
# every image or ends as above.
for limit in 192 256; do
  for round in 1 2 3 4 5; do
    run "$limit" 15 png
    what="png on 15 jobs under $limit MiB, round $round"
    if [ "$status" -eq 0 ]; then
      check "$what: the pack holds every image" \
        test "$(od -An -tu2 -j8 -N2 out/skin.res | tr -d ' ')" = 60
      cp old.res out/skin.res
    else
      check "$what ends with status 0 or 1 (status $status)" test "$status" -eq 1
      expect_clean_end "$what" "$limit" 15
    fi
  done
done

# A folder compared with its pack holds about two images per worker: on 15
# jobs under 24 MiB memory runs out, which is trouble (status 2) and says
# that fewer jobs may do; on one job the same limit is enough.
"$tool" --quiet -o compared.res bmp || exit 1
timeout 120 prlimit --as=$((24 * mib)) "$tool" --quiet --compare --jobs 15 compared.res bmp >out.txt 2>err.txt
status=$?
check "a compare on 15 jobs under 24 MiB ends with status 2 (status $status)" test "$status" -eq 2
check "  saying why" test "$(cat err.txt)" = \
  "vantrel-pack: out of memory under RLIMIT_AS of 24 MiB; not compared (try a lower --jobs than 15)"
timeout 120 prlimit --as=$((24 * mib)) "$tool" --quiet --compare --jobs 1 compared.res bmp >out.txt 2>err.txt
status=$?
check "on one job it finds them the same (status $status)" test "$status" -eq 0

# The contact sheet of a 2828 x 2828 image holds its cell whole: a page not
# written is said, and nothing is left of it.
mkdir tall
python3 "$here/out_of_memory_images.py" tall || exit 1
"$tool" --quiet -o tall.res tall || exit 1
mkdir sheet
timeout 120 prlimit --as=$((16 * mib)) "$tool" --contact-sheet tall.res sheet/s.png 2>err.txt
status=$?
check "a sheet under 16 MiB ends with status 1 (status $status)" test "$status" -eq 1
check "  saying why" test "$(cat err.txt)" = \
  "vantrel-pack: out of memory under RLIMIT_AS of 16 MiB; sheet/s.png not written"
check "  leaving nothing" only_in sheet

[ "$failures" -eq 0 ] && echo "all out-of-memory checks passed"
exit $((failures > 0))
