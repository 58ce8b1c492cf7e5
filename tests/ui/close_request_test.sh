#!/usr/bin/env bash
# A window manager's request to close "Build Skin" (its close box, or Alt+F4
# caught by it), sent as one sends it: WM_DELETE_WINDOW to the dialog's X
# window. Made while a preparation runs, it is dropped with the other input
# that came meanwhile, and the dialog stays; made once the work is done, it
# closes the dialog (so the request does reach the program).
# Usage: close_request_test.sh <ui_close_request_driver.exe>
set -u
driver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/../../scripts/wine-env.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
# ctest's code for a test that cannot run here (SKIP_RETURN_CODE).
skip() { echo "SKIP: $*"; exit 77; }
check() {  # check <description> <test expression...>
  local what=$1; shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
# Debian's Python, where python3-xlib is installed.
python=/usr/bin/python3
"$python" -c 'import Xlib' 2>/dev/null || skip "sending the close request needs Debian's python3-xlib"
vantrel_start_display || exit 1
vantrel_start_wine

# wait_for <file>: true once the driver has written it.
wait_for() {
  local _
  for _ in $(seq 1200); do [ -f "$scratch/$1" ] && return 0; sleep 0.05; done
  return 1
}

# What the driver wrote into <file>, without the line's CR.
result() { tr -d '\r' <"$scratch/$1" 2>/dev/null; }

# Sends WM_DELETE_WINDOW to every visible X window called "Build Skin".
request_close() {
  local windows
  windows=$(xdotool search --onlyvisible --name '^Build Skin$')
  [ -n "$windows" ] || { echo "no X window called Build Skin"; return 1; }
  "$python" - $windows <<'PY'
import sys
from Xlib import X, display, protocol
screen = display.Display()
protocols = screen.intern_atom('WM_PROTOCOLS')
delete = screen.intern_atom('WM_DELETE_WINDOW')
for number in sys.argv[1:]:
    window = screen.create_resource_object('window', int(number))
    window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [delete, X.CurrentTime, 0, 0, 0])))
screen.flush()
PY
}

timeout 120 wine "$driver" "$(winepath -w "$scratch")" </dev/null >/dev/null 2>&1 &
run=$!
if wait_for busy.ready; then
  check "a close request can be sent while the preparation runs" request_close
  touch "$scratch/sent"
  wait_for busy.result
  check "  the dialog is still open once the work is done" test "$(result busy.result)" = open
  if wait_for idle.ready; then
    check "a close request once the work is done can be sent" request_close
    wait_for idle.result
    check "  and closes the dialog" test "$(result idle.result)" = closed
  fi
else
  check "the driver shows the dialog busy" false
fi
wait "$run"
check "the driver ends by itself" test $? -eq 0
[ "$failures" -eq 0 ] && echo "the close request checks passed"
exit $((failures > 0))
