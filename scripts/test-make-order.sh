#!/usr/bin/env bash
# Every target of the Makefile works at any -j: nothing runs while the
# packages and sources are being fetched (in a fresh clone the Windows build
# would find no zlib sources). Each phony target runs at -j8 beside a copy of
# the Makefile whose scripts, cmake and ctest are stand-ins that record their
# calls (the test programs of test-tsan too); install-deps.sh takes half a second, and no other call may fall inside it.
# Usage: test-make-order.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "test-make-order: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree" "$work/bin"
cp "$root/Makefile" "$tree/"
calls="$work/calls"

cat >"$work/recorder" <<EOF
#!/bin/sh
name=\$(basename "\$0")
if [ "\$name" = install-deps.sh ]; then
  echo "start \$name" >>"$calls"
  sleep 0.5
  echo "end \$name" >>"$calls"
else
  echo "call \$name \$*" >>"$calls"
fi
EOF
chmod +x "$work/recorder"
for tool in cmake ctest; do ln -s "$work/recorder" "$work/bin/$tool"; done
scripts=$(grep -oE '(scripts|tests)/[A-Za-z0-9_/-]+\.(sh|py)' "$root/Makefile" | sort -u)
[ -n "$scripts" ] || fail "the Makefile names no scripts"
for script in $scripts; do
  mkdir -p "$tree/$(dirname "$script")"
  ln -s "$work/recorder" "$tree/$script"
done

database=$(make -C "$tree" -pRrq : 2>/dev/null || true)
targets=$(sed -n 's/^\.PHONY: //p' <<<"$database" | tr ' ' '\n' | sort -u)
grep -qx build <<<"$targets" || fail "no phony target build among: ${targets//$'\n'/ }"
for target in $targets; do
  : >"$calls"
  # The test programs that test-tsan runs from its build tree (which clean removes).
  for program in $(sed -n 's/^TSAN_TESTS := //p' <<<"$database"); do
    mkdir -p "$tree/build/native-tsan/$(dirname "$program")"
    ln -sf "$work/recorder" "$tree/build/native-tsan/$program"
  done
  PATH="$work/bin:$PATH" make -C "$tree" -j8 "$target" >"$work/make.log" 2>&1 ||
    { cat "$work/make.log" >&2; fail "make -j8 $target failed"; }
  inside=$(awk '/^start /{d++; next} /^end /{d--; next} d>0' "$calls")
  [ -z "$inside" ] || fail "make -j8 $target ran while install-deps.sh fetched: ${inside//$'\n'/; }"
done
echo "test-make-order: $(wc -w <<<"$targets") targets at -j8, none runs anything while the packages are fetched."
