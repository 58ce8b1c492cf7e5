#!/usr/bin/env bash
# Where vantrel-pack writes: the pack of -o, the sheet of --contact-sheet and
# the files of --extract go only to a regular file or a new name. A device or
# a FIFO there (or where a link there leads), a read-only file, and for the
# sheet the pack itself are refused with a reason, and left as they are. One
# section a run, so that a section that cannot run here is told as skipped.
# Usage: output_targets_test.sh <vantrel-pack> <sample skin directory> <section>
#   section: special-files | same-file | read-only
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
# What a write could change of a name: its kind, device numbers or bytes,
# permission bits, and a link's text.
describe() {
  if [ -L "$1" ]; then echo "link $(readlink "$1")"; return; fi
  stat -c '%F %t:%T %a %s' "$1"
  [ -f "$1" ] && md5sum <"$1"
}

# refused <description> <name that must stay> <expected last line> <arguments...>
# Runs as $as (empty: as oneself).
as=()
refused() {
  local what=$1 kept=$2 line=$3; shift 3
  local before; before=$(describe "$kept")
  timeout 20 "${as[@]}" "$tool" "$@" >"$scratch/stdout" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne 1 ]; then
    echo "FAIL: $what: exit status $got, expected 1"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  elif [ "$(tail -n 1 "$scratch/err")" != "$line" ]; then
    echo "FAIL: $what: the last line is not: $line"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  fi
  check "$what: $kept is left as it was" test "$(describe "$kept")" = "$before"
  check "$what: no temporary file is left" test -z "$(find "$scratch" -name '*.tmp')"
}

# The sample skin but for its image whose masks draw nothing, so that the
# sheets written here come out whole.
mkdir "$scratch/skin"
cp "$skin"/*.bmp "$scratch/skin/"
rm "$scratch/skin/29.bmp"
skin=$scratch/skin
"$tool" -q -o "$scratch/skin.res" "$skin" || exit 1
mkdir "$scratch/out"

special_files() {
  [ "$(id -u)" -eq 0 ] || skip "device nodes need root to make"
  local s=$scratch/out
  mknod "$s/null" c 1 3
  mknod "$s/full" c 1 7
  mkfifo "$s/fifo.res"
  ln -s null "$s/to-null.res"
  ln -s fifo.res "$s/to-fifo.png"
  local device="is not a regular file (a device); not replaced"
  local fifo="is not a regular file (a FIFO); not replaced"
  for node in null full; do
    refused "--contact-sheet onto a device ($node)" "$s/$node" "vantrel-pack: $s/$node $device" \
      --contact-sheet "$scratch/skin.res" "$s/$node"
  done
  # -o appends .res, so the device carries that name here.
  mknod "$s/dev.res" c 1 3
  refused "-o onto a device" "$s/dev.res" "vantrel-pack: $s/dev.res $device" -q -o "$s/dev.res" "$skin"
  refused "-o onto a FIFO" "$s/fifo.res" "vantrel-pack: $s/fifo.res $fifo" -q -o "$s/fifo.res" "$skin"
  refused "-o through a link to a device" "$s/null" "vantrel-pack: $s/to-null.res $device" \
    -q -o "$s/to-null.res" "$skin"
  refused "--contact-sheet onto a FIFO" "$s/fifo.res" "vantrel-pack: $s/fifo.res $fifo" \
    --contact-sheet "$scratch/skin.res" "$s/fifo.res"
  refused "--contact-sheet through a link to a FIFO" "$s/fifo.res" "vantrel-pack: $s/to-fifo.png $fifo" \
    --contact-sheet "$scratch/skin.res" "$s/to-fifo.png"
  # An entry's name held by a device: that file is refused, the others written.
  mkdir "$s/x"
  mknod "$s/x/1.bmp" c 1 3
  mkfifo "$s/x/10.bmp"
  timeout 20 "$tool" -q --extract --force "$scratch/skin.res" "$s/x" 2>"$scratch/err"
  check "--extract --force over a device and a FIFO fails" test $? -eq 1
  check "  naming the device" grep -qxF "vantrel-pack: $s/x/1.bmp $device" "$scratch/err"
  check "  and the FIFO" grep -qxF "vantrel-pack: $s/x/10.bmp $fifo" "$scratch/err"
  check "  leaving the device a device" test -c "$s/x/1.bmp"
  check "  and the FIFO a FIFO" test -p "$s/x/10.bmp"
  check "  writing the other files" test -f "$s/x/11.bmp" -a -f "$s/x/2.bmp"
}

same_file() {
  mkdir "$scratch/same" "$scratch/other"
  cp "$scratch/skin.res" "$scratch/same/d.res"
  ln -s same/d.res "$scratch/link.png"
  ln "$scratch/same/d.res" "$scratch/hard.png"
  local d=$scratch/same/d.res
  refused "a sheet named as its pack" "$d" "vantrel-pack: $d is the pack $d itself; no sheet written" \
    --contact-sheet "$d" "$d"
  (cd "$scratch/same" &&
    refused "a sheet spelled otherwise than its pack" "$d" \
      "vantrel-pack: ../same/d.res is the pack ./d.res itself; no sheet written" \
      --contact-sheet ./d.res ../same/d.res)
  refused "a sheet through a link to its pack" "$d" \
    "vantrel-pack: $scratch/link.png is the pack $d itself; no sheet written" \
    --contact-sheet "$d" "$scratch/link.png"
  refused "a sheet at a hard link of its pack" "$d" \
    "vantrel-pack: $scratch/hard.png is the pack $d itself; no sheet written" \
    --contact-sheet "$d" "$scratch/hard.png"
  check "the pack is still a pack" cmp -s "$d" "$scratch/skin.res"
  "$tool" -q --contact-sheet "$d" "$scratch/other/d.res"
  check "a sheet of the same name elsewhere is written" test $? -eq 0 -a -s "$scratch/other/d.res"

  # --extract --force over the pack: that one file is refused, the others
  # are written.
  local how pack
  for how in "named as an extracted file" "a hard link at an extracted name" "a link at an extracted name"; do
    rm -rf "$scratch/x" && mkdir "$scratch/x"
    case $how in
      named*) pack=$scratch/x/1.bmp; cp "$d" "$pack" ;;
      hard*) pack=$d; ln "$d" "$scratch/x/1.bmp" ;;
      *) pack=$d; ln -s "$d" "$scratch/x/1.bmp" ;;
    esac
    (cd "$scratch" && timeout 20 "$tool" -q --extract --force "$pack" x 2>"$scratch/err")
    check "--extract --force over the pack, $how, fails" test $? -eq 1
    check "  saying so" grep -qxF "vantrel-pack: x/1.bmp is the pack $pack itself; not replaced" "$scratch/err"
    check "  the pack kept" cmp -s "$pack" "$scratch/skin.res"
    check "  the other files written" test "$(ls "$scratch/x" | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"
  done
}

# Every output, as oneself and (as root) as an ordinary user, who could
# replace a read-only file of their own in a directory of their own.
read_only() {
  local runs=(self)
  if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    runs+=(nobody)
    cp "$tool" "$scratch/vantrel-pack"  # where nobody may run it
    chmod 0755 "$scratch"
    chmod -R a+rX "$scratch"
  else
    echo "note: not root: the run as an ordinary user is left out"
  fi
  for run in "${runs[@]}"; do
    local r=$scratch/out/$run
    mkdir -p "$r/x"
    if [ "$run" = nobody ]; then
      as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
      tool=$scratch/vantrel-pack
      chown -R nobody "$r"
    fi
    cp "$scratch/skin.res" "$r/old.res"
    printf 'sheet' >"$r/old.png"
    printf 'bitmap' >"$r/x/1.bmp"
    chmod 0444 "$r/old.res" "$r/old.png" "$r/x/1.bmp"
    ln -s old.res "$r/link.res"
    refused "-o onto a read-only pack ($run)" "$r/old.res" "vantrel-pack: $r/old.res is read-only; not replaced" \
      -q -o "$r/old.res" "$skin"
    refused "-o through a link to a read-only pack ($run)" "$r/old.res" \
      "vantrel-pack: $r/link.res is read-only; not replaced" -q -o "$r/link.res" "$skin"
    refused "--contact-sheet onto a read-only file ($run)" "$r/old.png" \
      "vantrel-pack: $r/old.png is read-only; not replaced" --contact-sheet "$scratch/skin.res" "$r/old.png"
    refused "--extract --force onto a read-only file ($run)" "$r/x/1.bmp" \
      "vantrel-pack: 30 of 31 files written to $r/x (a low-resolution pack)" \
      --extract --force "$scratch/skin.res" "$r/x"
    check "  saying which file was not replaced" \
      grep -qxF "vantrel-pack: $r/x/1.bmp is read-only; not replaced" "$scratch/err"
    # One write bit is enough: such a file is replaced, keeping its bits.
    chmod 0644 "$r/old.res"
    chmod 0200 "$r/old.png"
    timeout 20 "${as[@]}" "$tool" -q -o "$r/old.res" "$skin" 2>"$scratch/err"
    check "a pack with a write bit is replaced ($run)" test $? -eq 0
    timeout 20 "${as[@]}" "$tool" -q --contact-sheet "$scratch/skin.res" "$r/old.png" 2>"$scratch/err"
    check "a sheet with only a write bit is replaced ($run)" test $? -eq 0 -a "$(stat -c %a "$r/old.png")" = 200
  done
}

case $section in
  special-files) special_files ;;
  same-file) same_file ;;
  read-only) read_only ;;
  *) echo "output_targets_test.sh: unknown section $section" >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the $section output checks passed"
