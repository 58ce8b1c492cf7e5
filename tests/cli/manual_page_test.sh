#!/usr/bin/env bash
# The manual page: man renders it without a warning, its OPTIONS section
# lists exactly the options that vantrel-pack's --help lists, and it gives
# the rarer lines of --extract as the program prints them.
# Usage: manual_page_test.sh <vantrel-pack> <manual page> [<its program file>]
#   (the program file where <vantrel-pack> runs it, as under Wine)
set -u
tool=$1
page=$2
program=${3:-$1}
failures=0

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAIL: man warns about $page:"; echo "$warnings" | sed 's/^/  | /'
  failures=$((failures + 1))
fi

# Option names at the start of the option lines: the tags of the rendered
# OPTIONS section (indented 7), and the table of --help (indented 2 or 6).
documented=$(MANWIDTH=80 man -l "$page" 2>/dev/null |
  sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^ {7}-' |
  grep -oE '(^| )--?[a-z][a-z-]*' | tr -d ' ' | sort -u)
taken=$("$tool" --help | grep -E '^ {2,6}-' | grep -oE '(^| )--?[a-z][a-z-]*' | tr -d ' ' | sort -u)
if [ -z "$documented" ] || [ "$documented" != "$taken" ]; then
  echo "FAIL: the manual page and --help list different options:"
  diff <(echo "$documented") <(echo "$taken") | sed 's/^/  | /'
  failures=$((failures + 1))
fi

# The lines that only a failing disk or an odd directory brings out are
# given in the page in the words the program prints them.
rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null | tr -s ' ')
while IFS='|' read -r printed described; do
  if ! grep -aqF "$printed" "$program"; then
    echo "FAIL: vantrel-pack no longer prints: $printed"
    failures=$((failures + 1))
  elif ! grep -qF "$described" <<<"$rendered"; then
    echo "FAIL: the manual page does not give the line: $described"
    failures=$((failures + 1))
  fi
done <<'EOF'
vantrel-pack: cannot read %s further: %s|vantrel-pack: cannot read PACK further: reason
vantrel-pack: %s is the pack %s itself; not replaced|vantrel-pack: FILE is the pack PACK itself; not replaced
vantrel-pack: the directory %s is gone; nothing more is extracted|vantrel-pack: the directory DIR is gone; nothing more is extracted
EOF

[ "$failures" -eq 0 ] && echo "the manual page renders cleanly and lists every option"
exit $((failures > 0))
