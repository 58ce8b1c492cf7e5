#!/usr/bin/env bash
# vantrel-pack writing where others write too: runs in parallel on one pack,
# files and links planted at its temporary names, a directory it may write
# but not read, a pack that is a link, and interrupts during the write.
# Usage: safe_write_test.sh <vantrel-pack> <sample skin directory>
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
same() { cmp -s "$1" "$2"; }
no_temporary_in() { ! compgen -G "$1/*.tmp" >/dev/null; }

# Two skins of the same size whose packs differ in one image, so that two
# runs overlap in their writes; their packs, written alone, are the
# references.
mkdir "$scratch/a" "$scratch/b" "$scratch/out"
cp "$skin"/*.bmp "$scratch/a/"
cp "$skin"/*.bmp "$scratch/b/"
cp "$skin/2.bmp" "$scratch/b/1.bmp"
"$tool" -q --jobs 1 -o "$scratch/a.res" "$scratch/a" || exit 1
"$tool" -q --jobs 1 -o "$scratch/b.res" "$scratch/b" || exit 1
same "$scratch/a.res" "$scratch/b.res" && { echo "FAIL: the two skins give one pack"; exit 1; }

# ---- runs in parallel on one pack ----
failed=0 mixed=0
for _ in $(seq 40); do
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

# ---- what is planted at the temporary names ----
# The shell plants at the names of its own process id, which the program
# keeps when the shell gives way to it.
plant_and_run() {  # plant_and_run <plant commands> <vantrel-pack arguments...>
  local plant=$1; shift
  sh -c "cd \"\$1\" && shift && $plant && exec \"\$@\"" sh "$scratch/out" "$tool" "$@" \
    2>"$scratch/err"
}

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

plant_and_run 'for n in $(seq 0 99); do echo mine >m.res.$$.$n.tmp; done' -q -o "$scratch/out/m.res" "$scratch/a"
check "every temporary name taken: the run fails" test $? -eq 1
check "  naming the last file it tried and the reason" \
  grep -qx "vantrel-pack: cannot create $scratch/out/m\.res\.[0-9]*\.99\.tmp: File exists" "$scratch/err"
check "  no pack is written" test ! -e "$scratch/out/m.res"
check "  the files found there stay" test "$(cat "$scratch"/out/m.res.*.tmp | grep -c mine)" -eq 100
rm -f "$scratch"/out/m.res*

plant_and_run 'mkdir x && for n in $(seq 0 99); do echo mine >x/1.bmp.$$.$n.tmp; done' \
  -q --extract "$scratch/a.res" x
check "every temporary name of one extracted file taken: the run fails" test $? -eq 1
check "  naming the last file it tried and the reason" \
  grep -qx "vantrel-pack: cannot create x/1\.bmp\.[0-9]*\.99\.tmp: File exists" "$scratch/err"
check "  the other files are written" test -f "$scratch/out/x/2.bmp" -a ! -e "$scratch/out/x/1.bmp"
rm -rf "$scratch/out/x"

# ---- a pack path that is a link ----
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
rm -f "$scratch/out/link.res"

# ---- as an ordinary user ----
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "SKIP: the runs as an ordinary user need root and setpriv"
else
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
  planted=$(echo "$scratch"/mine/t.res.*.0.tmp)
  check "  the file is not touched" test "$(cat "$planted" 2>/dev/null)" = mine
  check "  nor its permission bits" test "$(stat -c %a "$planted")" = 200
  check "  the pack is there" same "$scratch/mine/t.res" "$scratch/a.res"
fi

# ---- interrupts during the write ----
# The first sync of the temporary file is held back for a moment, so that
# the signal arrives while the file exists.
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: interrupts need strace to hold a write back"
else
  interrupt() {  # interrupt <signal> <temporary files pattern> <vantrel-pack arguments...>
    local signal=$1 pattern=$2; shift 2
    # With job control a job in the background keeps SIGINT, as it would
    # from a terminal; otherwise it starts with SIGINT ignored.
    set -m
    strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=300000:when=1 \
      "$tool" -q "$@" 2>/dev/null &
    set +m
    local tracer=$! temporary=
    for _ in $(seq 300); do
      temporary=$(compgen -G "$pattern") && break
      sleep 0.01
    done
    # The process id is part of the temporary name; only the tracer's own
    # child is signalled.
    local pid=${temporary%.*.tmp} parent=; pid=${pid##*.}
    [[ $pid =~ ^[1-9][0-9]*$ ]] && read -r _ _ _ parent _ <"/proc/$pid/stat" &&
      [ "$parent" = "$tracer" ] && kill -s "$signal" "$pid"
    wait "$tracer" 2>/dev/null
  }
  for signal in INT TERM HUP PIPE; do
    cp "$scratch/b.res" "$scratch/out/i.res"
    interrupt "$signal" "$scratch/out/i.res.*.tmp" -o "$scratch/out/i.res" "$scratch/a"
    check "SIG$signal during the write ends the run by that signal" \
      test $? -eq $((128 + $(kill -l "$signal")))
    check "  and leaves no temporary file" no_temporary_in "$scratch/out"
    check "  nor touches the pack" same "$scratch/out/i.res" "$scratch/b.res"
  done
  interrupt TERM "$scratch/out/x/*.tmp" --extract "$scratch/a.res" "$scratch/out/x"
  check "SIGTERM during --extract ends the run by that signal" test $? -eq 143
  check "  and leaves no temporary file" no_temporary_in "$scratch/out/x"
fi

[ "$failures" -eq 0 ] && echo "all safe-write checks passed"
exit $((failures > 0))
