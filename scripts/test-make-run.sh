#!/usr/bin/env bash
# `make run` needs vantrel-pack alone. In a fresh copy of the sources, on a
# machine where (as stand-ins for dpkg-query and apt-get tell it) no package
# is installed, it must ask to install exactly vantrel-pack's packages (no
# Wine, mingw-w64, Xvfb, clang, ImageMagick, GoogleTest), fetch no zlib,
# libpng or libdeflate sources, configure without the tests and build vantrel-pack and nothing
# else; run again, it must install and build nothing. make install with
# DESTDIR and PREFIX then stages the tool, stripped, its manual page and its
# bash completion alone.
# Usage: test-make-run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "test-make-run: $*" >&2; exit 1; }

# Packages that only the tests and the Windows build need, by name pattern.
forbidden='^(wine|fonts-wine|mingw-w64|.*-mingw-w64-|xvfb|xauth|xdotool|x11-utils|clang|libclang|imagemagick|googletest|libgtest|libgmock|libbenchmark|dpkg-dev)'

pack_set=$("$root/scripts/install-deps.sh" --list pack | sort)
all_set=$("$root/scripts/install-deps.sh" --list all | sort)
[ -n "$pack_set" ] || fail "the pack set is empty"
if grep -E "$forbidden" <<<"$pack_set"; then
  fail "the pack set holds the packages above"
fi
# The patterns must match what the full set really holds, or the check above
# would pass whatever the pack set held.
for tool in wine mingw-w64 xvfb clang imagemagick libgtest; do
  grep -qE "^$tool" <<<"$all_set" || fail "the full set holds no $tool"
done
missing_from_all=$(comm -23 <(echo "$pack_set") <(echo "$all_set"))
[ -z "$missing_from_all" ] || fail "the full set lacks $missing_from_all"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir "$tree"
# The sources as a clone would have them: tracked and new files, no build tree.
git -C "$root" ls-files -z --cached --others --exclude-standard |
  (cd "$root" && xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$tree"
[ ! -e "$tree/build" ] || fail "the copy has a build tree"

# dpkg-query knows only what the apt-get stand-in installed; apt-get records
# its calls.
stubs="$work/bin"
mkdir "$stubs"
installed="$work/installed"
apt_log="$work/apt.log"
: >"$installed"
: >"$apt_log"
cat >"$stubs/dpkg-query" <<EOF
#!/bin/sh
for last; do :; done
grep -qxF "\$last" "$installed" || exit 1
printf 'install ok installed'
EOF
cat >"$stubs/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$apt_log"
if [ "\$1" = install ]; then
  shift
  for p; do case \$p in -*) ;; *) echo "\$p" >>"$installed" ;; esac; done
fi
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
chmod +x "$stubs"/*

run_make() {
  PATH="$stubs:$PATH" make -C "$tree" run >"$work/$1" 2>&1 ||
    { cat "$work/$1" >&2; fail "make run failed"; }
}

run_make first.log
asked=$(sort "$installed")
[ "$asked" = "$pack_set" ] || fail "make run asked to install: ${asked//$'\n'/ }; wanted: ${pack_set//$'\n'/ }"
for sources in zlib libpng libdeflate; do
  [ ! -e "$tree/build/$sources" ] || fail "make run fetched the $sources sources"
done
grep -q '^VANTREL_TESTS:BOOL=OFF$' "$tree/build/native/CMakeCache.txt" ||
  fail "make run configured the tests"
if grep -i '^gtest' "$tree/build/native/CMakeCache.txt"; then
  fail "make run looked for GoogleTest (the cache lines above)"
fi
built=$(cd "$tree/build" && find . -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print | sort)
[ "$built" = "./native/vantrel-pack" ] || fail "make run built: ${built//$'\n'/ }"
[ -s "$tree/out/sample.res" ] || fail "make run wrote no out/sample.res"

apt_calls=$(wc -l <"$apt_log")
run_make second.log
[ "$(wc -l <"$apt_log")" -eq "$apt_calls" ] || fail "a second make run called apt-get again"
grep -q 'ninja: no work to do' "$work/second.log" || {
  cat "$work/second.log" >&2
  fail "a second make run built again"
}
# make install from the install rules, staged: the tool and its page alone.
PATH="$stubs:$PATH" make -C "$tree" install DESTDIR="$work/stage" PREFIX=/usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "make install failed"; }
staged=$(cd "$work/stage" && find . -type f -printf '%m %p\n' | sort)
[ "$staged" = "644 ./usr/share/bash-completion/completions/vantrel-pack
644 ./usr/share/man/man1/vantrel-pack.1
755 ./usr/bin/vantrel-pack" ] || fail "make install DESTDIR=... PREFIX=/usr staged: ${staged//$'\n'/, }"
# Stripped, as the package's program is: no symbol table, no debugging sections.
sections=$(readelf --section-headers --wide "$work/stage/usr/bin/vantrel-pack")
grep -q ' \.text ' <<<"$sections" || fail "readelf lists no sections of the installed vantrel-pack"
if grep -E ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then
  fail "make install put vantrel-pack in place unstripped (the sections above)"
fi
echo "test-make-run: make run installs ${pack_set//$'\n'/ } and builds vantrel-pack alone; make install stages it stripped."
