#!/usr/bin/env bash
# vantrel-pack writing where others write too: runs in parallel on one pack,
# files and links planted at its temporary names, a pack that is a link, a
# directory it may write but not read, and deaths during the write. One
# section a run, so that a section that cannot run here is told as skipped.
# Usage: safe_write_test.sh <vantrel-pack> <sample skin directory> <section>
#   section: parallel | planted | linked-pack | ordinary-user | interrupts
#            | leftovers | deaths (the campaign of every signal at every moment)
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
section=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# ctest's code for a test that cannot run here (SKIP_RETURN_CODE).
skip() { echo "SKIP: $*"; exit 77; }
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
same() { cmp -s "$1" "$2"; }
no_temporary_in() { ! compgen -G "$1/*.tmp" >/dev/null; }

# Two skins of the same size whose packs differ in one image, so that two
# runs overlap in their writes; their packs, written alone, are the
# references.
prepare_skins() {
  mkdir "$scratch/a" "$scratch/b" "$scratch/out"
  cp "$skin"/*.bmp "$scratch/a/"
  cp "$skin"/*.bmp "$scratch/b/"
  cp "$skin/2.bmp" "$scratch/b/1.bmp"
  "$tool" -q --jobs 1 -o "$scratch/a.res" "$scratch/a" || exit 1
  "$tool" -q --jobs 1 -o "$scratch/b.res" "$scratch/b" || exit 1
  same "$scratch/a.res" "$scratch/b.res" && { echo "FAIL: the two skins give one pack"; exit 1; }
}

# Rounds of two runs on one pack; campaigns ask for many more.
parallel() {
  local failed=0 mixed=0 first second
  for _ in $(seq "${VANTREL_PARALLEL_ROUNDS:-40}"); do
    "$tool" -q --jobs 1 -o "$scratch/out/t.res" "$scratch/a" & first=$!
    "$tool" -q --jobs 1 -o "$scratch/out/t.res" "$scratch/b" & second=$!
    wait "$first" || failed=$((failed + 1))
    wait "$second" || failed=$((failed + 1))
    same "$scratch/out/t.res" "$scratch/a.res" || same "$scratch/out/t.res" "$scratch/b.res" ||
      mixed=$((mixed + 1))
  done
  check "every one of two runs writing one pack succeeds ($failed failed)" test "$failed" -eq 0
  check "every pack so written is one run's bytes ($mixed were not)" test "$mixed" -eq 0
  check "parallel runs leave no temporary file" no_temporary_in "$scratch/out"
}

# The shell plants at the names of its own process id, which the program
# keeps when the shell gives way to it.
plant_and_run() {  # plant_and_run <plant commands> <vantrel-pack arguments...>
  local plant=$1; shift
  sh -c "cd \"\$1\" && shift && $plant && exec \"\$@\"" sh "$scratch/out" "$tool" "$@" \
    2>"$scratch/err"
}

planted() {
  plant_and_run 'ln -s ../escaped.res p.res.$$.0.tmp' -q -o "$scratch/out/p.res" "$scratch/a"
  check "a link to nowhere at the temporary name: the pack is written" test $? -eq 0
  check "  the pack is its own file" test -f "$scratch/out/p.res" -a ! -L "$scratch/out/p.res"
  check "  with the run's bytes" same "$scratch/out/p.res" "$scratch/a.res"
  check "  the link is not followed" test ! -e "$scratch/escaped.res"
  check "  the link stays" test -L "$(echo "$scratch"/out/p.res.*.0.tmp)"
  rm -f "$scratch"/out/p.res*

  plant_and_run 'mkdir x && ln -s ../../escaped.bmp x/1.bmp.$$.0.tmp' -q --extract "$scratch/a.res" x
  check "a link to nowhere at the temporary name of --extract: the files are written" test $? -eq 0
  check "  the bitmap is its own file" test -f "$scratch/out/x/1.bmp" -a ! -L "$scratch/out/x/1.bmp"
  check "  the link is not followed" test ! -e "$scratch/escaped.bmp"
  rm -rf "$scratch/out/x"

  # Links: a file nobody holds at such a name would be a killed run's.
  plant_and_run 'echo mine >mine && for n in $(seq 0 99); do ln -s mine m.res.$$.$n.tmp; done' \
    -q -o "$scratch/out/m.res" "$scratch/a"
  check "every temporary name taken: the run fails" test $? -eq 1
  check "  naming the pack and the reason" \
    grep -qx "vantrel-pack: cannot create $scratch/out/m\.res: File exists" "$scratch/err"
  check "  no pack is written" test ! -e "$scratch/out/m.res"
  check "  the links found there stay" test "$(find "$scratch/out" -name 'm.res.*.tmp' -type l | wc -l)" -eq 100
  rm -f "$scratch"/out/m.res* "$scratch/out/mine"

  plant_and_run 'mkdir x && for n in $(seq 0 99); do ln -s nowhere x/1.bmp.$$.$n.tmp; done' \
    -q --extract "$scratch/a.res" x
  check "every temporary name of one extracted file taken: the run fails" test $? -eq 1
  check "  naming the file and the reason" \
    grep -qx "vantrel-pack: cannot create x/1\.bmp: File exists" "$scratch/err"
  check "  the other files are written" test -f "$scratch/out/x/2.bmp" -a ! -e "$scratch/out/x/1.bmp"
}

linked_pack() {
  mkdir "$scratch/real"
  cp "$scratch/b.res" "$scratch/real/t.res"
  chmod 0640 "$scratch/real/t.res"
  ln -s ../real/t.res "$scratch/out/link.res"
  "$tool" -q -o "$scratch/out/link.res" "$scratch/a"
  check "a pack that is a link: the run succeeds" test $? -eq 0
  check "  the link stays a link" test "$(readlink "$scratch/out/link.res")" = ../real/t.res
  check "  the file it leads to is replaced" same "$scratch/real/t.res" "$scratch/a.res"
  check "  keeping its permission bits" test "$(stat -c %a "$scratch/real/t.res")" = 640
  check "  and nothing is left beside it" test "$(ls "$scratch/real")" = t.res
}

ordinary_user() {
  [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null ||
    skip "the runs as an ordinary user need root and setpriv"
  as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  chmod 0755 "$scratch" "$scratch/a"
  cp "$tool" "$scratch/vantrel-pack"  # where nobody may run it

  mkdir "$scratch/write-only"
  chown nobody "$scratch/write-only"
  chmod 0300 "$scratch/write-only"
  as_nobody "$scratch/vantrel-pack" -o "$scratch/write-only/t.res" "$scratch/a" 2>"$scratch/err"
  check "a directory one may write but not read: the run succeeds" test $? -eq 0
  check "  and says so" grep -qx 'Conversion successfull!...' "$scratch/err"
  check "  the pack is there" same "$scratch/write-only/t.res" "$scratch/a.res"

  mkdir "$scratch/mine"
  chown nobody "$scratch/mine"
  as_nobody sh -c 'cd "$1" && echo mine >t.res.$$.0.tmp && chmod 0200 t.res.$$.0.tmp &&
                   exec "$2" -q -o t.res "$3"' sh "$scratch/mine" "$scratch/vantrel-pack" "$scratch/a"
  check "a file of one's own that one may write but not read at the temporary name: the run succeeds" \
    test $? -eq 0
  local planted
  planted=$(echo "$scratch"/mine/t.res.*.0.tmp)
  check "  the file is not touched" test "$(cat "$planted" 2>/dev/null)" = mine
  check "  nor its permission bits" test "$(stat -c %a "$planted")" = 200
  check "  the pack is there" same "$scratch/mine/t.res" "$scratch/a.res"
}

# A death at a chosen moment of a write: the run is held in one system call
# (the N-th of its kind of the writing thread, the first that touches the
# output directory, found by a run beforehand) and the signal is sent once
# it waits there, on entry (before the call acts) or on exit (after). With
# `named`, the run cannot name an unnamed file (its look at /proc fails), so
# it writes under a temporary name from the start. The run's exit status is
# left in $status; false when the moment was never reached.
# die_at <signal> <call> <enter|exit> <unnamed|named> <directory> <vantrel-pack arguments...>
die_at() {
  local signal=$1 call=$2 side=$3 mode=$4 directory=$5; shift 5
  local named=() nth
  [ "$mode" = named ] && named=(-e inject=access:error=ENOENT)
  # Runs of one kind reach their moment at the same count.
  local kind="$call $mode $1"
  nth=${nth_of[$kind]:-}
  # The run beforehand writes too: the directory is put back as it was.
  [ -n "$nth" ] || nth=$(cp -a "$directory" "$scratch/kept" &&
        cd "$scratch" && strace -f -y -qq -e trace="$call,access" "${named[@]}" -o "$scratch/dry" \
          "$tool" -q "$@" 2>/dev/null
        rm -rf "$directory" && mv "$scratch/kept" "$directory"
        awk -v call="$call(" -v dir="$directory" '
          NR == 1 { main = $1 }
          $1 == main && index($2, call) == 1 { n++; if (index($0, dir)) { print n; exit } }' "$scratch/dry")
  nth_of[$kind]=$nth
  if [ -z "$nth" ]; then
    echo "FAIL: the run never reached a $call in $directory"
    failures=$((failures + 1))
    return 1
  fi
  # A run that a busy machine lets pass its moment unseen is run again.
  local attempt
  cp -a "$directory" "$scratch/kept"
  for attempt in 1 2 3; do
    if send_when_held "$signal" "$call" "$side" "$nth" "$@"; then
      rm -rf "$scratch/kept"
      return 0
    fi
    rm -rf "$directory" && cp -a "$scratch/kept" "$directory"
  done
  rm -rf "$scratch/kept"
  echo "FAIL: the run never waited in its $call"
  failures=$((failures + 1))
  return 1
}

# send_when_held <signal> <call> <enter|exit> <nth> <vantrel-pack arguments...>:
# false when the run ended before it was seen waiting.
send_when_held() {
  local signal=$1 call=$2 side=$3 nth=$4; shift 4
  local number=${call}_number
  # With job control a job in the background keeps SIGINT and SIGQUIT, as
  # it would from a terminal; otherwise it starts with them ignored.
  set -m
  (cd "$scratch" && exec strace -f -o /dev/null -e trace="$call,access" "${named[@]}" \
     -e inject="$call":delay_"$side"=300000:when="$nth" "$tool" -q "$@" 2>/dev/null) &
  set +m
  local tracer=$! run= task
  while kill -0 "$tracer" 2>/dev/null; do
    run=$(pgrep -P "$tracer" | head -n 1)
    for task in /proc/$run/task/*/syscall; do
      if [ -n "$run" ] && read -r waiting _ 2>/dev/null <"$task" &&
         [ "$waiting" = "${!number}" ]; then
        kill -s "$signal" "$run"
        wait "$tracer" 2>/dev/null
        status=$?
        return 0
      fi
    done
    sleep 0.005
  done
  wait "$tracer" 2>/dev/null
  return 1
}

# A write of -o into its own directory, a death at one moment: the run ends
# by the signal, the pack is the old bytes or the new, nothing else is left.
# pack_death <signal> <call> <enter|exit> <unnamed|named>
pack_death() {
  local signal=$1 where="$1 at $2 ($3, $4)" directory
  directory=$(mktemp -d "$scratch/death.XXXX")
  cp "$scratch/b.res" "$directory/i.res"
  die_at "$@" "$directory" -o "$directory/i.res" "$scratch/a" || return
  check "$where ends the run by that signal ($status)" test "$status" -eq $((128 + $(kill -l "$signal")))
  check "  leaves the pack old or new" eval 'same "$directory/i.res" "$scratch/b.res" || same "$directory/i.res" "$scratch/a.res"'
  check "  and nothing beside it" test "$(ls -A "$directory")" = i.res
  rm -rf "$directory"
}

declare -A nth_of

syscall_numbers() {
  command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null ||
    skip "deaths need strace to hold a write back"
  [ "$(uname -m)" = x86_64 ] || skip "the numbers of the system calls on $(uname -m) are not known here"
  openat_number=257 pwrite64_number=18 write_number=1 fsync_number=74 linkat_number=265 rename_number=82
  ulimit -c 0  # the signals that dump a core dump none
}

# Each moment of a write once, each terminating signal once, kill -9 where
# the file has no name yet; `deaths` tries them all.
interrupts() {
  syscall_numbers
  local moment signal
  for moment in "openat enter" "openat exit" "pwrite64 enter" "fsync enter" "linkat exit" "rename exit"; do
    pack_death TERM $moment unnamed
  done
  for signal in INT HUP PIPE QUIT USR1 USR2 ALRM XCPU XFSZ VTALRM PROF IO SYS; do
    pack_death "$signal" fsync enter unnamed
  done
  pack_death KILL pwrite64 enter unnamed
  pack_death KILL fsync enter unnamed
  pack_death QUIT openat exit named
  pack_death USR1 fsync enter named
  pack_death TERM rename enter named

  mkdir "$scratch/out/x"
  die_at TERM write enter unnamed "$scratch/out/x" --extract "$scratch/a.res" "$scratch/out/x" &&
    check "SIGTERM during --extract ends the run by that signal" test "$status" -eq 143
  check "  and leaves no temporary file" no_temporary_in "$scratch/out/x"
}

# kill -9 where the file has its temporary name (just before the move over
# the old file) leaves it, unnamed from the start or not, for -o and for
# --extract --force; the next run of either removes it, in the target's
# directory alone, and says so. A file at such a name that a running writer
# holds (flock(1) stands in for it) stays.
leftovers() {
  syscall_numbers
  local mode directory left
  for mode in unnamed named; do
    directory=$(mktemp -d "$scratch/left.XXXX")
    cp "$scratch/b.res" "$directory/i.res"
    die_at KILL rename enter "$mode" "$directory" -o "$directory/i.res" "$scratch/a" || continue
    left=$(compgen -G "$directory/i.res.*.tmp")
    check "kill -9 just before the move ($mode) leaves the temporary file" test -f "$left"
    mkdir "$directory/deeper"
    cp "$left" "$directory/deeper/"
    "$tool" -q -o "$directory/i.res" "$scratch/b" 2>"$scratch/err"
    check "  the next run succeeds" test $? -eq 0
    check "  removing it" test ! -e "$left"
    check "  and saying so" grep -qxF "vantrel-pack: removed $left, left by a run that was killed" "$scratch/err"
    check "  and nothing else" test "$(wc -l <"$scratch/err")" -eq 1
    check "  a file of that name in another directory stays" test -f "$directory/deeper/$(basename "$left")"
    rm -rf "$directory"
  done

  directory=$scratch/out/x
  mkdir "$directory"
  "$tool" -q --extract "$scratch/a.res" "$directory" || exit 1
  die_at KILL rename enter unnamed "$directory" --extract --force "$scratch/b.res" "$directory" &&
    left=$(compgen -G "$directory/*.bmp.*.tmp") &&
    check "kill -9 during --extract --force leaves a temporary file" test -f "$left"
  "$tool" -q --extract --force "$scratch/b.res" "$directory" 2>"$scratch/err"
  check "  the next --extract --force succeeds" test $? -eq 0
  check "  removing it and saying so" \
    grep -qxF "vantrel-pack: removed $left, left by a run that was killed" "$scratch/err"
  check "  nothing is left beside the files" no_temporary_in "$directory"

  echo held >"$directory/1.bmp.1.0.tmp"
  flock -s "$directory/1.bmp.1.0.tmp" "$tool" -q --extract --force "$scratch/b.res" "$directory" 2>"$scratch/err"
  check "a run beside a file that a writer holds succeeds" test $? -eq 0
  check "  and leaves the file alone" test "$(cat "$directory/1.bmp.1.0.tmp")" = held
  check "  saying nothing" test ! -s "$scratch/err"
}

# Every terminating signal at every moment of a write, unnamed and named,
# and kill -9 at random moments of a larger write; prints what was tried.
deaths() {
  syscall_numbers
  local tried=0 before=$failures moment signal mode
  for mode in unnamed named; do
    for moment in "openat enter" "openat exit" "pwrite64 enter" "fsync enter" "fsync exit" \
                  "linkat exit" "rename enter" "rename exit"; do
      [ "$mode" = named ] && [ "${moment%% *}" = linkat ] && continue
      for signal in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT \
                    XCPU XFSZ VTALRM PROF IO PWR SYS RTMIN RTMAX; do
        pack_death "$signal" $moment "$mode"
        tried=$((tried + 1))
      done
    done
  done
  echo "signals x moments tried: $tried, failed checks: $((failures - before))"

  # kill -9 at a random moment of writing a pack of many images.
  mkdir "$scratch/many"
  local n
  for n in $(seq 0 1999); do cp "$scratch/a/$(ls "$scratch/a" | head -n 1)" "$scratch/many/$n.bmp"; done
  local start=$EPOCHREALTIME
  "$tool" -q -o "$scratch/many.res" "$scratch/many" || exit 1
  # Killed somewhere within the time one run takes.
  local span=$(( (${EPOCHREALTIME/./} - ${start/./}) / 1000 + 1 ))
  local trials=${VANTREL_KILL_TRIALS:-50} leftovers=0 torn=0 hit=0 directory run
  for _ in $(seq "$trials"); do
    directory=$(mktemp -d "$scratch/kill.XXXX")
    cp "$scratch/b.res" "$directory/i.res"
    "$tool" -q -o "$directory/i.res" "$scratch/many" 2>/dev/null & run=$!
    local ms=$((RANDOM % span))
    sleep "$((ms / 1000)).$(printf %03d $((ms % 1000)))"
    kill -KILL "$run" 2>/dev/null
    wait "$run" 2>/dev/null
    [ $? -eq 137 ] && hit=$((hit + 1))
    [ "$(ls -A "$directory")" = i.res ] || leftovers=$((leftovers + 1))
    same "$directory/i.res" "$scratch/b.res" || same "$directory/i.res" "$scratch/many.res" ||
      torn=$((torn + 1))
    rm -rf "$directory"
  done
  echo "kill -9 trials: $trials ($hit killed while writing, ${span} ms a run)," \
       "leftovers: $leftovers, packs neither old nor new: $torn"
  check "kill -9 leaves nothing behind" test "$leftovers" -eq 0
  check "kill -9 leaves the pack old or new" test "$torn" -eq 0
}

case $section in
  parallel | planted | linked-pack | ordinary-user | interrupts | leftovers | deaths) ;;
  *) echo "safe_write_test.sh: unknown section $section" >&2; exit 2 ;;
esac
prepare_skins
${section//-/_}

[ "$failures" -eq 0 ] && echo "the $section checks passed"
exit $((failures > 0))
