#!/usr/bin/env bash
# The manual page: man renders it without a warning, and its OPTIONS section
# lists exactly the options that vantrel-pack's --help lists.
# Usage: manual_page_test.sh <vantrel-pack> <manual page>
set -u
tool=$1
page=$2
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

[ "$failures" -eq 0 ] && echo "the manual page renders cleanly and lists every option"
exit $((failures > 0))
