#!/usr/bin/env bash
# The bash completion of vantrel-pack, driven as bash drives it: the words of
# a command line and the place of the cursor in COMP_WORDS and COMP_CWORD,
# the function that `complete` names called, COMPREPLY read back. It offers
# exactly the options that --help lists, packs where a pack goes (*.res in
# any letter case, and folders to walk into), folders where a folder goes,
# PNG pictures for the sheet, and nothing where a number goes.
# Usage: completion_test.sh <vantrel-pack> <completion file>
set -u
tool=$1
completion=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder with one of each kind of name.
cd "$scratch" || exit 1
mkdir skin 'my skin' out
touch a.res B.RES pic.png PIC2.PNG notes.txt skin.bmp

# offered <command line, the cursor at its end; a trailing space starts a new word>:
# what the completion offers, sorted, one line each.
offered() {
  bash --norc --noprofile -c '
    source "$1" || exit 1
    line=$2
    # bash breaks words at an "=" too.
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    function=$(complete -p vantrel-pack | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || { echo "no completion for vantrel-pack" >&2; exit 1; }
    "$function" vantrel-pack "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$1"
}

expect() {  # expect <command line> <what is offered, one per line>
  local got
  got=$(offered "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: '$1' offers:"; echo "$got" | sed 's/^/  | /'
    echo "  wanted:"; echo "$2" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}

# The options: exactly those of --help, as the manual page's test reads them.
listed=$("$tool" --help | grep -E '^ {2,6}-' | grep -oE '(^| )--?[a-z][a-z-]*' | tr -d ' ' | sort -u)
[ -n "$listed" ] || { echo "FAIL: --help lists no options"; exit 1; }
expect "vantrel-pack -" "$listed"
expect "vantrel-pack --c" $'--classic-headers\n--compare\n--contact-sheet'
expect "vantrel-pack --hi-res --qu" "--quiet"

folders=$'my skin\nout\nskin'
packs=$'B.RES\na.res\nmy skin\nout\nskin'
expect "vantrel-pack -o " "$packs"
expect "vantrel-pack --output " "$packs"
expect "vantrel-pack --output=" "$packs"
expect "vantrel-pack --hi-res -o a" "a.res"
expect "vantrel-pack -o a.res " "$folders"
expect "vantrel-pack --jobs " ""
expect "vantrel-pack -j 4 -o a.res s" "skin"
expect "vantrel-pack --list " "$packs"
expect "vantrel-pack --list a.res " ""
expect "vantrel-pack --extract " "$packs"
expect "vantrel-pack --extract --png a.res " "$folders"
expect "vantrel-pack --contact-sheet " "$packs"
expect "vantrel-pack --contact-sheet B.RES " $'PIC2.PNG\nmy skin\nout\npic.png\nskin'
expect "vantrel-pack --compare " "$packs"
expect "vantrel-pack --compare -q a.res " "$packs"
expect "vantrel-pack --compare a.res skin " $'PIC2.PNG\nmy skin\nout\npic.png\nskin'
expect "vantrel-pack --compare a.res skin pic.png " ""

[ "$failures" -eq 0 ] && echo "the completion offers the options, packs, folders and pictures where each goes"
exit $((failures > 0))
