#!/usr/bin/env bash
# Renders the program's windows under Wine on a virtual display into PNG
# files: the main window with both panes, the build dialog after a
# conversion, and the About box.
# Usage: screenshots.sh <windows build dir> [output dir, default docs/]
set -u
build=$1
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/docs}
driver=$(find "$build" -name ui_screenshot_driver.exe | head -n 1)
if [ -z "$driver" ]; then
  echo "ui_screenshot_driver.exe not found under $build (build it first)" >&2
  exit 1
fi
import=$(command -v import-im6.q16 || command -v import)
convert=$(command -v convert-im6.q16 || command -v convert)
mkdir -p "$out"
out=$(cd "$out" && pwd)

unset DISPLAY  # a display of our own, always the same size
source "$(dirname "$0")/wine-env.sh"
vantrel_start_display || exit 1
vantrel_start_wine

handshake=$(mktemp -d)
timeout 120 wine "$driver" "$(winepath -w "$handshake")" </dev/null >/dev/null 2>&1 &
driver_pid=$!

rc=0
for scene in main build about; do
  for _ in $(seq 600); do [ -f "$handshake/$scene.ready" ] && break; sleep 0.05; done
  if [ ! -f "$handshake/$scene.ready" ]; then
    echo "the driver never showed scene '$scene'" >&2
    rc=1
    break
  fi
  read -r left top width height < "$handshake/$scene.ready"
  sleep 0.5  # let the last paint reach the display
  "$import" -window root "$handshake/$scene-screen.png"
  "$convert" "$handshake/$scene-screen.png" -crop "${width}x${height}+${left}+${top}" +repage \
    "$out/$scene.png"
  echo "$out/$scene.png"
  touch "$handshake/$scene.done"
done

wait "$driver_pid"
rm -rf "$handshake"
vantrel_stop_wine
vantrel_stop_display
exit $rc
