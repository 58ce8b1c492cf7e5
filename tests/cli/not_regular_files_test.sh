#!/usr/bin/env bash
# --list and --extract of what is not a pack or not a file: special files are
# refused at once with a reason, and huge files that are no pack are told
# apart from their header and table alone, within a small memory limit.
# Usage: not_regular_files_test.sh <vantrel-pack>
set -u
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A limit on the address space that the whole of a large file would exceed;
# a sanitizer's shadow memory does not start under it, and such a build is
# then run without it.
limit=$((32 << 20))
limited=(prlimit --as=$limit)
{ "${limited[@]}" "$tool" --version; } >/dev/null 2>&1 || limited=()

# refused <description> <expected last line of standard error> <arguments...>
refused() {
  local what=$1 line=$2; shift 2
  timeout 20 "${limited[@]}" "$tool" "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne 1 ]; then
    echo "FAIL: $what: exit status $got, expected 1"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  elif [ "$(tail -n 1 "$scratch/err")" != "$line" ]; then
    echo "FAIL: $what: the last line is not: $line"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  fi
}

mkfifo "$scratch/fifo.res"
mkdir "$scratch/directory.res"
truncate -s 40G "$scratch/sparse.res"
head -c $((64 << 20)) /dev/zero >"$scratch/zeros.res"

for action in --list --extract; do
  out=()
  [ "$action" = --extract ] && out=("$scratch/$action-out")
  refused "$action of a device" "vantrel-pack: cannot read /dev/zero: not a regular file (a device)" \
    $action /dev/zero "${out[@]}"
  refused "$action of a FIFO" "vantrel-pack: cannot read $scratch/fifo.res: not a regular file (a FIFO)" \
    $action "$scratch/fifo.res" "${out[@]}"
  refused "$action of a directory" \
    "vantrel-pack: cannot read $scratch/directory.res: not a regular file (a directory)" \
    $action "$scratch/directory.res" "${out[@]}"
  if [ "$action" = --list ]; then
    refused "--list of a sparse 40 GiB file" \
      "vantrel-pack: $scratch/sparse.res: not a pack: it starts with 00 00 00 00" --list "$scratch/sparse.res"
    refused "--list of 64 MiB of zeros" \
      "vantrel-pack: $scratch/zeros.res: not a pack: it starts with 00 00 00 00" --list "$scratch/zeros.res"
  else
    refused "--extract of a sparse 40 GiB file" \
      "vantrel-pack: $scratch/sparse.res: not a pack: it starts with 00 00 00 00; nothing extracted" \
      --extract "$scratch/sparse.res" "$scratch/sparse-out"
    refused "--extract of 64 MiB of zeros" \
      "vantrel-pack: $scratch/zeros.res: not a pack: it starts with 00 00 00 00; nothing extracted" \
      --extract "$scratch/zeros.res" "$scratch/zeros-out"
  fi
done
[ -z "$(ls "$scratch" | grep -- -out)" ] ||
  { echo "FAIL: a refused extraction created its directory"; failures=$((failures + 1)); }

[ ${#limited[@]} -gt 0 ] || echo "note: run without the memory limit (the build does not start under it)"
[ "$failures" -eq 0 ] && echo "special files and huge files are refused as they should be"
exit $((failures > 0))
