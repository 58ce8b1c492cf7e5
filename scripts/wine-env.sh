# Sourced by the scripts that run Windows programs: the project's own Wine
# prefix, created on first use with Wine's fonts and without the 2-second
# wait for a window manager. D: is a scratch drive for tests that write to
# the root of their current drive.
VANTREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$VANTREL_ROOT/build/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
# No debugger: a program that crashes ends at once, Wine saying where,
# instead of waiting in winedbg (and its window) until a time limit.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 180 wineboot -i </dev/null >/dev/null 2>&1
  cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  timeout 60 wineserver -w
fi
VANTREL_DRIVE_D="${VANTREL_DRIVE_D:-$WINEPREFIX/../$(basename "$WINEPREFIX")-drive-d}"
mkdir -p "$VANTREL_DRIVE_D"
VANTREL_DRIVE_D=$(cd "$VANTREL_DRIVE_D" && pwd)
export VANTREL_DRIVE_D
ln -sfn "$VANTREL_DRIVE_D" "$WINEPREFIX/dosdevices/d:"

# An X display for the windows: an Xvfb of our own unless one is given.
vantrel_start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    VANTREL_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$VANTREL_XVFB_PID" 2>/dev/null
  done
  echo "no X display could be started" >&2
  return 1
}

vantrel_stop_display() {
  [ -n "${VANTREL_XVFB_PID:-}" ] && kill "$VANTREL_XVFB_PID" 2>/dev/null
  VANTREL_XVFB_PID=
}

# The Wine server, started before ctest so that its background processes do
# not hold ctest's pipes open.
vantrel_start_wine() {
  # A server already running for this prefix (a run before was cut short)
  # serves as well.
  wineserver -p 2>/dev/null || true
  timeout 60 wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

vantrel_stop_wine() {
  timeout 30 wineserver -k 2>/dev/null
  true
}
