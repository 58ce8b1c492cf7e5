#!/usr/bin/env bash
# vantrel-pack.exe as a Windows user runs it (under Wine): "/?", the version
# resource, arguments outside the ANSI code page, a UNC path, a path over 260
# characters, a Cyrillic name on a console and redirected to a file, text to
# a file or a pipe in the console's code page (chcp 866, 437, 65001), where
# outputs go (drive-relative, \\?\, read-only, a sheet over its pack, the
# picture of differences), and
# Ctrl+C or a kill during a write, --watch; one section a run, so that a section that cannot
# run here is told as skipped.
# Usage: windows_tool_test.sh <vantrel-pack.exe> <sample skin directory> <version>
#          <console_interrupt.exe> paths-and-console|code-pages|outputs|ctrl-c|killed|watch
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
skin=$(cd "$2" && pwd)
version=$3
interrupter=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
section=$5
source "$(dirname "$0")/../../scripts/wine-env.sh"
source "$(dirname "$0")/redirected_text.sh"
support=$(cd "$(dirname "$0")/../support" && pwd)
scratch=$(mktemp -d)
unc_host="$WINEPREFIX/dosdevices/unc/vantrel-test-$$"
trap 'rm -rf "$scratch" "$unc_host"' EXIT
failures=0
# ctest's code for a test that cannot run here (SKIP_RETURN_CODE).
skip() { echo "SKIP: $*"; exit 77; }

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# expect <status> <description> <arguments...>: runs the exe with its output
# in $scratch/out and $scratch/err and checks its exit status and that every
# line ends in CRLF (which it then drops).
expect() {
  local want=$1 what=$2; shift 2
  timeout 120 wine "$exe" "$@" </dev/null >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit status $got, expected $want"; sed 's/^/  | /' "$scratch/err"
    failures=$((failures + 1))
  fi
  lines_end_in_crlf "$what" "$scratch/out" "$scratch/err"
}
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
# all_checks_pass <pack path as Windows sees it>: --list finds nothing wrong.
all_checks_pass() {
  timeout 120 wine "$exe" --list "$1" </dev/null 2>/dev/null | tr -d '\r' | grep -q ': all checks passed$'
}

# On a console (a terminal, which Wine makes the program's console) the text
# goes through WriteConsoleW: the Cyrillic name must come out as the same
# characters, not as its UTF-8 bytes read in the console's code page, and
# nothing may be lost at exit.
on_console() {  # on_console <directory> <arguments...>: the terminal's text
  local directory=$1; shift
  local command="wine '$exe'" argument
  for argument in "$@"; do command+=" '$argument'"; done
  (cd "$directory" && TERM=xterm timeout 120 script -qec "$command" /dev/null </dev/null) \
    >"$scratch/console" 2>&1
  # Without the control sequences; Wine moves the cursor over blanks
  # instead of writing them.
  python3 "$support/text_check.py" console "$scratch/console"
}
paths_and_console() {
  expect 0 "--help" --help
  cp "$scratch/out" "$scratch/help"
  expect 0 "/?" '/?'
  check "/? prints the usage as --help does" cmp -s "$scratch/out" "$scratch/help"
  check "the usage names the program" grep -q '^Usage: vantrel-pack' "$scratch/help"

  expect 0 "--version" --version
  check "--version prints the build's version first" test "$(head -n 1 "$scratch/out" | tr -d '\r')" = "vantrel-pack $version"
  # The version resource's strings, UTF-16 in the exe: each value follows its key.
  resource_version=$(strings -el -n 3 "$exe" | grep -A1 -x 'ProductVersion' | tail -1)
  check "the version resource says the same version ($resource_version)" test "$resource_version" = "$version"

  expect 2 "an unknown option" --frobnicate
  check "a usage error says what is wrong" grep -qx 'vantrel-pack: unknown option --frobnicate' "$scratch/err"

  # Arguments outside the ANSI code page arrive whole: the directory is read and
  # the pack lands under exactly that name.
  cyrillic="$scratch/Скин ёжика"
  mkdir "$cyrillic"
  cp "$skin"/*.bmp "$cyrillic/"
  expect 0 "Cyrillic directory and pack" -o "$(windows_path "$cyrillic/Пак")" "$(windows_path "$cyrillic")"
  check "the pack has the Cyrillic name, .res appended" test -f "$cyrillic/Пак.res"
  check "the redirected progress lines carry the name in UTF-8" \
    grep -qxF "Output file was set as $(windows_path "$cyrillic/Пак.res")" "$scratch/err"
  check "the Cyrillic pack is undamaged" all_checks_pass "$(windows_path "$cyrillic/Пак.res")"
  check "it holds every image" \
    test "$(timeout 120 wine "$exe" --list "$(windows_path "$cyrillic/Пак.res")" </dev/null 2>/dev/null |
            grep -c '^ *-\?[0-9]')" -eq "$(ls "$skin"/*.bmp | wc -l)"

  # A folder as completion quotes it, "...\", arrives with a '"' where the
  # backslash was: it is read as the backslash.
  expect 0 "a directory that ends in a quoted backslash" -q -o "Z:$scratch/quoted.res" \
    "$(windows_path "$cyrillic")\""
  check "the pack from the quoted folder equals the others" cmp -s "$scratch/quoted.res" "$cyrillic/Пак.res"

  # Forward slashes and a drive letter are a Windows path too.
  expect 0 "a path with forward slashes" -q -o "Z:$scratch/slashes.res" "Z:$skin"
  check "the pack from forward slashes equals the one from backslashes" \
    cmp -s "$scratch/slashes.res" "$cyrillic/Пак.res"

  # \\server\share\...: Wine serves UNC names from dosdevices/unc.
  mkdir -p "$unc_host"
  ln -s "$scratch" "$unc_host/share"
  unc="\\\\vantrel-test-$$\\share"
  expect 0 "a UNC path" -q -o "$unc\\unc.res" "$unc\\Скин ёжика"
  check "the pack is written through the UNC path" cmp -s "$scratch/unc.res" "$cyrillic/Пак.res"
  expect 0 "--extract to a UNC path" -q --extract "$unc\\unc.res" "$unc\\unc-extracted"
  check "--extract writes every image through the UNC path" \
    test "$(ls "$scratch/unc-extracted" | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"

  # A directory and a pack whose paths pass 260 characters.
  long="$scratch/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})/$(printf 'f%.0s' {1..40})"
  mkdir -p "$long"
  cp "$skin"/*.bmp "$long/"
  long_pack="$(windows_path "$long")\\long.res"
  check "the long path passes 260 characters" test "${#long_pack}" -gt 260
  expect 0 "a path over 260 characters" -q -o "$long_pack" "$(windows_path "$long")"
  check "the pack under the long path equals the short one" cmp -s "$long/long.res" "$cyrillic/Пак.res"
  expect 0 "--list under the long path" --list "$long_pack"
  check "--list under the long path checks the pack" grep -q ': all checks passed$' "$scratch/out"

  # The system's reasons come in the words of the user's Windows and, redirected,
  # in UTF-8 like every other line: a Russian reason must not arrive in the ANSI
  # code page.
  LC_ALL=ru_RU.UTF-8 expect 1 "a missing directory on a Russian system" -o "Z:$scratch/none.res" "Z:$scratch/none"
  check "the Russian reason is UTF-8" iconv -f UTF-8 -t UTF-8 "$scratch/err" -o /dev/null
  check "the reason is in Russian" \
    python3 "$support/text_check.py" matches 'cannot read directory .*: .*[\u0400-\u04ff]' "$scratch/err"

  on_console "$cyrillic" -o Пак2 . >"$scratch/console-text"
  check "the console shows the Cyrillic name" grep -qxF 'Output file was set as .\Пак2.res' "$scratch/console-text"
  check "the console shows the last line" grep -qx 'Conversion successfull!...' "$scratch/console-text"
  check "the pack written from the console equals the others" cmp -s "$cyrillic/Пак2.res" "$cyrillic/Пак.res"
  # A terminal shows an empty line as nothing: compare the lines with text.
  on_console "$scratch" --help | grep -v '^$' >"$scratch/console-help"
  check "the console shows the whole usage" cmp -s "$scratch/console-help" <(grep -v '^$' "$scratch/help")
}

# Text to a file or a pipe as cmd's more and find and PowerShell read it: in
# the console's output code page (chcp), UTF-8 for 65001, lines ending in
# CRLF, and '?' for a character the code page lacks, never a look-alike (the
# full-width "ｓｋｉｎ" must not become "skin"). cmd has a console only on a
# terminal, which script gives it; the names reach cmd through the
# environment, as a command line in a batch file would be read in the OEM
# code page.
code_pages() {
  command -v script >/dev/null || skip "the code pages need script(1) for a console"
  local folder="$scratch/Паки"
  mkdir "$folder"
  cp "$skin/1.bmp" "$folder/ｓｋｉｎ.bmp"
  cp "$skin/2.bmp" "$folder/2.bmp"
  expect 0 "a pack of the Cyrillic folder" -q -o "$(windows_path "$folder/скин.res")" "$(windows_path "$folder")"
  export VANTREL_EXE=$(windows_path "$exe") VANTREL_PACK_FILE=$(windows_path "$folder/скин.res")
  export VANTREL_FOLDER=$(windows_path "$folder")
  local page pack_name
  for page in 866 437 65001; do
    (cd "$scratch" && TERM=xterm timeout 120 script -qec "wine cmd /c \"chcp $page >nul & \
%VANTREL_EXE% --list %VANTREL_PACK_FILE% > list-$page.txt & \
%VANTREL_EXE% --list %VANTREL_PACK_FILE% | more > more-$page.txt & \
%VANTREL_EXE% -q -o again %VANTREL_FOLDER% 2> warnings-$page.txt\"" /dev/null) </dev/null >/dev/null 2>&1
    case $page in
      866) pack_name=$'\x8f\xa0\xaa\xa8\\\xe1\xaa\xa8\xad.res' ;;  # Паки\скин.res
      437) pack_name='????\????.res' ;;
      65001) pack_name='Паки\скин.res' ;;
    esac
    for text in list more warnings; do
      check "chcp $page: $text gives a file" test -s "$scratch/$text-$page.txt"
    done
    check "chcp $page: the listing names the pack in code page $page" \
      grep -qaF "$pack_name: size " "$scratch/list-$page.txt"
    check "chcp $page: so it reaches more through a pipe" grep -qaF "$pack_name: size " "$scratch/more-$page.txt"
    lines_end_in_crlf "chcp $page: the listing" "$scratch/list-$page.txt"
    lines_end_in_crlf "chcp $page: the warnings" "$scratch/warnings-$page.txt"
    if [ "$page" = 65001 ]; then
      check "chcp 65001: the full-width name is UTF-8" grep -qaF 'ｓｋｉｎ.bmp: the name starts with no digit' \
        "$scratch/warnings-$page.txt"
    else
      check "chcp $page: a full-width name is '?'" \
        grep -qaF '\????.bmp: the name starts with no digit' "$scratch/warnings-$page.txt"
      check "chcp $page: never its look-alike" test -z "$(grep -aF 'skin.bmp' "$scratch/warnings-$page.txt")"
      check "chcp $page: the names are not UTF-8" \
        test -z "$(grep -aF -e 'Паки' -e 'ｓｋｉｎ' "$scratch/list-$page.txt" "$scratch/warnings-$page.txt")"
    fi
  done
  check "no console: the text is UTF-8" grep -qF "$(windows_path "$folder/скин.res"): size " \
    <(timeout 120 wine "$exe" --list "$(windows_path "$folder/скин.res")" </dev/null 2>/dev/null)
}

# Ctrl+C during the write: the temporary file is removed, the old pack stays,
# and the run ends as Ctrl+C ends a console program. The flush of the
# temporary file (an fsync in Wine) is held back, so that the event arrives
# while the file exists; Wine turns the event into a signal that waits for
# that fsync, and then starts the control routine's thread, so the run is
# held back once more after each thread it starts (one job: few threads).
ctrl_c() {
  command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null ||
    skip "Ctrl+C needs strace to hold a write back"
  mkdir "$scratch/interrupted"
  printf 'the pack before' >"$scratch/interrupted/i.res"
  timeout 120 strace -f -o /dev/null -e trace=fsync,clone,clone3 \
    -e inject=fsync:delay_enter=1000000 -e inject=clone,clone3:delay_exit=1000000 \
    wine "$interrupter" "$(windows_path "$scratch/interrupted/i.res.*.tmp")" "$exe" -q --jobs 1 \
    -o "$(windows_path "$scratch/interrupted/i.res")" "$(windows_path "$skin")" \
    </dev/null 2>/dev/null | tr -d '\r' >"$scratch/out"
  check "Ctrl+C reaches the run while it writes" grep -qx 'sent' "$scratch/out"
  check "  and ends it as Ctrl+C does (STATUS_CONTROL_C_EXIT)" grep -qx 'exit C000013A' "$scratch/out"
  check "  leaving nothing beside the pack" test "$(ls -A "$scratch/interrupted")" = i.res
  check "  and the pack old or new" eval 'test "$(cat "$scratch/interrupted/i.res")" = "the pack before" ||
    all_checks_pass "$(windows_path "$scratch/interrupted/i.res")"'
}

# The Wine process killed (as TerminateProcess or a crash of Wine ends it)
# while the pack is written: the system deletes the temporary file with its
# handle, and the pack is old or new; a file left all the same is removed by
# the next run. Killed once its temporary file exists, at once and a little
# later; with VANTREL_KILL_TRIALS (a campaign) that many times, at random
# moments, and the figures printed.
killed() {
  mkdir "$scratch/many" "$scratch/killed"
  local image n delay run delays=(0 0.1 0.2) hit=0 before=$failures
  # The skin's largest image, many times over and on one worker: the run
  # must still be writing a good while after its temporary file appears, or
  # the later kills come after it ended.
  image=$(ls -S "$skin"/*.bmp | head -n 1)
  for n in $(seq 0 2999); do cp "$image" "$scratch/many/$n.bmp"; done
  if [ -n "${VANTREL_KILL_TRIALS:-}" ]; then
    delays=()
    for _ in $(seq "$VANTREL_KILL_TRIALS"); do delays+=("0.$(printf %02d $((RANDOM % 40)))"); done
  fi
  for delay in "${delays[@]}"; do
    printf 'the pack before' >"$scratch/killed/i.res"
    timeout 120 wine "$exe" -q -j 1 -o "$(windows_path "$scratch/killed/i.res")" "$(windows_path "$scratch/many")" \
      </dev/null >/dev/null 2>&1 &
    for _ in $(seq 3000); do
      compgen -G "$scratch/killed/i.res.*.tmp" >/dev/null && break
      sleep 0.01
    done
    check "the run writes under a temporary name (killed after $delay s)" \
      compgen -G "$scratch/killed/i.res.*.tmp" >/dev/null
    sleep "$delay"
    # This run's Wine process (not the timeout above it), by its scratch
    # directory's name: its Windows path has backslashes, which pgrep would
    # read as a pattern's.
    run=$(pgrep -f "^[^ ]*vantrel-pack\.exe -q -j 1 -o .*$(basename "$scratch").killed.i\.res")
    [ -n "$run" ] && kill -KILL "$run" && hit=$((hit + 1))
    [ -n "${VANTREL_KILL_TRIALS:-}" ] || check "  it is killed while it writes" test -n "$run"
    wait
    # The Wine server closes a dead process's handles as it learns of the death.
    for _ in $(seq 500); do
      [ "$(ls -A "$scratch/killed")" = i.res ] && break
      sleep 0.01
    done
    check "  killed, it leaves nothing beside the pack" test "$(ls -A "$scratch/killed")" = i.res
    check "  and the pack old or new" eval 'test "$(cat "$scratch/killed/i.res")" = "the pack before" ||
      all_checks_pass "$(windows_path "$scratch/killed/i.res")"'
  done
  echo "kill -9 trials of vantrel-pack.exe: ${#delays[@]} ($hit killed while writing)," \
       "failed checks: $((failures - before))"

  # What a kill during the move itself leaves (the file, no handle on it)
  # goes with the next write of that pack, which says so; one beside
  # another pack stays.
  printf 'left' >"$scratch/killed/i.res.4242.0.tmp"
  printf 'left' >"$scratch/killed/other.res.4242.0.tmp"
  expect 0 "a run beside a temporary file that a killed run left" -q -o "$(windows_path "$scratch/killed/i.res")" \
    "$(windows_path "$skin")"
  check "  removes it" test ! -e "$scratch/killed/i.res.4242.0.tmp"
  check "  says so" grep -qxF \
    "vantrel-pack: removed $(windows_path "$scratch/killed/i.res.4242.0.tmp"), left by a run that was killed" \
    <(tr -d '\r' <"$scratch/err")
  check "  and leaves the other pack's alone" test -f "$scratch/killed/other.res.4242.0.tmp"
}

# --watch through ReadDirectoryChangesW: packs, packs again once an image is
# saved, ends with 1 when its folder is renamed, and ends at Ctrl+C as a
# console program does, leaving nothing beside the pack.
watch() {
  mkdir "$scratch/watched" "$scratch/watch-out"
  cp "$skin"/*.bmp "$scratch/watched/"
  local pack images n watcher status
  pack=$(windows_path "$scratch/watch-out/skin.res")
  images=$(ls "$skin"/*.bmp | wc -l)
  timeout 120 wine "$exe" --watch -o "$pack" "$(windows_path "$scratch/watched")" </dev/null 2>"$scratch/err" &
  watcher=$!
  # wait_for <pattern>: until a line of the watch's standard error matches, at most a minute.
  wait_for() {
    for n in $(seq 1200); do
      tr -d '\r' <"$scratch/err" | grep -qE -- "$1" && return 0
      sleep 0.05
    done
    echo "  waited in vain for a line like: $1"; sed 's/^/  | /' "$scratch/err"
    return 1
  }
  check "--watch packs and says that it watches" wait_for '^vantrel-pack: watching .*watched for changes; Ctrl\+C ends$'
  check "  the first pack is undamaged" all_checks_pass "$pack"
  # Saved in place: the last pixel byte changed, an image the pack lacks.
  { head -c -1 "$skin/1.bmp"; printf '\125'; } >"$scratch/watched/1.bmp"
  check "a save is one repack that names the image" \
    wait_for "^vantrel-pack: 1\.bmp changed; .*skin\.res written in [0-9.]+ s, $((images - 1)) blocks reused, 1 compressed$"
  timeout 120 wine "$exe" -q -o "$(windows_path "$scratch/fresh.res")" "$(windows_path "$scratch/watched")" \
    </dev/null >/dev/null 2>&1
  check "  the pack is the folder's" cmp -s "$scratch/fresh.res" "$scratch/watch-out/skin.res"
  kill "$watcher" 2>/dev/null
  wait "$watcher"

  # The folder renamed: the watch ends with 1 and says so.
  mkdir "$scratch/renamed"
  cp "$skin/1.bmp" "$scratch/renamed/"
  timeout 120 wine "$exe" --watch -q -o "$(windows_path "$scratch/renamed.res")" "$(windows_path "$scratch/renamed")" \
    </dev/null 2>"$scratch/err" &
  watcher=$!
  check "a watch of the folder to be renamed starts" wait_for '^vantrel-pack: watching '
  mv "$scratch/renamed" "$scratch/renamed.moved"
  wait "$watcher"
  status=$?
  check "  the folder renamed ends it with 1 ($status)" test "$status" -eq 1
  check "  and says so" grep -qxF "vantrel-pack: $(windows_path "$scratch/renamed") was removed or renamed; no longer watching" \
    <(tr -d '\r' <"$scratch/err")

  # Ctrl+C once the watch has written its pack and waits.
  rm "$scratch/watch-out/skin.res"
  timeout 120 wine "$interrupter" "$pack" "$exe" -q --watch -o "$pack" "$(windows_path "$scratch/watched")" \
    </dev/null 2>/dev/null | tr -d '\r' >"$scratch/out"
  check "Ctrl+C reaches the watch" grep -qx 'sent' "$scratch/out"
  check "  and ends it as Ctrl+C does (STATUS_CONTROL_C_EXIT)" grep -qx 'exit C000013A' "$scratch/out"
  check "  leaving nothing beside the pack" test "$(ls -A "$scratch/watch-out")" = skin.res
}

# Where the outputs go: a drive-relative name is resolved as for an input,
# a \\?\ directory is created, a read-only file, a FIFO and a device node
# are left alone, and a sheet spelled otherwise than its pack, or whose
# later page is the pack, is still refused.
outputs() {
  mkdir "$scratch/here"
  cd "$scratch/here" || return
  expect 0 "-o with a drive-relative path" -q -o Z:rel.res "$(windows_path "$skin")"
  check "  the pack lands in the current directory" all_checks_pass "$(windows_path "$scratch/here/rel.res")"
  check "  and nothing else is there" test "$(ls)" = rel.res
  expect 0 "--extract to a drive-relative directory" -q --extract rel.res Z:rel-bmp
  cd - >/dev/null || return
  check "  the files land under the current directory" \
    test "$(ls "$scratch/here/rel-bmp" | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"
  local long="\\\\?\\$(windows_path "$scratch/new/deeper")"
  expect 0 "--extract to a new \\\\?\\ directory" -q --extract "$(windows_path "$scratch/here/rel.res")" "$long"
  check "  the directory is made and the files written" \
    test "$(ls "$scratch/new/deeper" 2>/dev/null | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"

  cp "$scratch/here/rel.res" "$scratch/ro.res"
  printf 'sheet' >"$scratch/ro.png"
  timeout 60 wine cmd /c attrib +r "$(windows_path "$scratch/ro.res")" </dev/null >/dev/null 2>&1
  timeout 60 wine cmd /c attrib +r "$(windows_path "$scratch/ro.png")" </dev/null >/dev/null 2>&1
  expect 1 "-o onto a read-only pack" -q -o "$(windows_path "$scratch/ro.res")" "$(windows_path "$skin")"
  check "  says so" grep -qxF "vantrel-pack: $(windows_path "$scratch/ro.res") is read-only; not replaced" \
    <(tr -d '\r' <"$scratch/err")
  check "  and leaves the pack and its attribute" \
    test "$(cmp "$scratch/ro.res" "$scratch/here/rel.res" && stat -c %a "$scratch/ro.res")" = 444
  expect 1 "--contact-sheet onto a read-only file" -q --contact-sheet "$(windows_path "$scratch/ro.res")" \
    "$(windows_path "$scratch/ro.png")"
  check "  leaves it" test "$(cat "$scratch/ro.png")" = sheet

  # A FIFO or a device node reached through Z: is no file to replace.
  mkfifo "$scratch/fifo.res"
  expect 1 "-o onto a FIFO" -q -o "$(windows_path "$scratch/fifo.res")" "$(windows_path "$skin")"
  check "  says so" grep -qxF "vantrel-pack: $(windows_path "$scratch/fifo.res") is not a regular file (a FIFO); not replaced" \
    <(tr -d '\r' <"$scratch/err")
  check "  and leaves the FIFO" test -p "$scratch/fifo.res"
  mkdir "$scratch/fifo-x"
  mkfifo "$scratch/fifo-x/1.bmp"
  expect 1 "--extract --force onto a FIFO" -q --extract --force "$(windows_path "$scratch/here/rel.res")" \
    "$(windows_path "$scratch/fifo-x")"
  check "  leaves the FIFO and writes the others" \
    test -p "$scratch/fifo-x/1.bmp" -a "$(ls "$scratch/fifo-x" | wc -l)" -eq "$(ls "$skin"/*.bmp | wc -l)"
  if mknod -m 666 "$scratch/device.res" c 1 3 2>/dev/null; then
    expect 1 "-o onto a device node" -q -o "$(windows_path "$scratch/device.res")" "$(windows_path "$skin")"
    check "  says so" grep -qxF "vantrel-pack: $(windows_path "$scratch/device.res") is not a regular file (a device); not replaced" \
      <(tr -d '\r' <"$scratch/err")
    check "  and leaves the node" test -c "$scratch/device.res"
  else
    echo "note: no device node can be made here: -o onto one is left out"
  fi

  cp "$scratch/here/rel.res" "$scratch/d.res"
  expect 1 "a sheet spelled otherwise than its pack" --contact-sheet "$(windows_path "$scratch/d.res")" \
    "$(windows_path "$scratch/here")\\..\\D.RES"
  check "  is refused and the pack kept" cmp -s "$scratch/d.res" "$scratch/here/rel.res"

  # A sheet of two pages (five 2001 x 4096 elements) whose second page is
  # the pack, open while the sheet is drawn: refused by name, not left to
  # the move to fail on.
  local id elements=()
  for id in 1 2 3 4 5; do
    elements+=("$id 2001 4096 1 8 0 0 [bytes([0, 0, 0, 0, 255, 255, 255, 0]) + bytes(252 * 4096)]")
  done
  python3 "$support/hand_built_pack.py" "$scratch/t-2.png" "${elements[@]}"
  cp "$scratch/t-2.png" "$scratch/t-2.kept"
  expect 1 "a sheet whose page 2 is its pack" --contact-sheet "$(windows_path "$scratch/t-2.png")" \
    "$(windows_path "$scratch/t.png")"
  check "  names the page" grep -qxF \
    "vantrel-pack: $(windows_path "$scratch/t-2.png") is the pack $(windows_path "$scratch/t-2.png") itself; no sheet written" \
    <(tr -d '\r' <"$scratch/err")
  check "  keeps the pack and writes no page" test ! -e "$scratch/t.png" -a "$(cmp "$scratch/t-2.png" "$scratch/t-2.kept" && echo same)" = same

  # The picture of differences: none for the same skin, refused inside the
  # compared folder however its name is spelled, drawn for two packs that
  # differ.
  expect 0 "--compare with a picture of the same skin" --compare "$(windows_path "$scratch/d.res")" \
    "$(windows_path "$skin")" "$(windows_path "$scratch/same.png")"
  check "  says no picture is drawn" grep -qx ".* are the same: [0-9]* elements; no picture drawn" \
    <(tr -d '\r' <"$scratch/out")
  check "  and draws none" test ! -e "$scratch/same.png"
  expect 2 "--compare with a picture inside the folder" --compare "$(windows_path "$scratch/d.res")" \
    "$(windows_path "$skin")" "$(windows_path "$skin")\\..\\$(basename "$skin")\\d.png"
  check "  is refused" grep -qF "which is compared; give a picture outside it" <(tr -d '\r' <"$scratch/err")
  # The tall pack with one pixel of its first element changed; its three
  # cells, each wider than a row, get a row each.
  elements[0]="1 2001 4096 1 8 0 0 [bytes([0, 0, 0, 0, 255, 255, 255, 0]) + bytes([128]) + bytes(252 * 4096 - 1)]"
  python3 "$support/hand_built_pack.py" "$scratch/t-changed.res" "${elements[@]}"
  expect 1 "--compare with a picture of two packs that differ" -q --compare "$(windows_path "$scratch/t-2.kept")" \
    "$(windows_path "$scratch/t-changed.res")" "$(windows_path "$scratch/diff.png")"
  check "  names the picture" grep -qxF "$(windows_path "$scratch/t-2.kept") and $(windows_path "$scratch/t-changed.res") differ: 1 difference, drawn in $(windows_path "$scratch/diff.png")" \
    <(tr -d '\r' <"$scratch/out")
  check "  which is a PNG picture" test "$(head -c 4 "$scratch/diff.png" | tail -c 3)" = PNG
}

case $section in
  paths-and-console) paths_and_console ;;
  code-pages) code_pages ;;
  outputs) outputs ;;
  ctrl-c) ctrl_c ;;
  killed) killed ;;
  watch) watch ;;
  *) echo "windows_tool_test.sh: unknown section $section" >&2; exit 2 ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the vantrel-pack.exe $section checks passed"
