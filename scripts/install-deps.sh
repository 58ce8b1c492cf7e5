#!/usr/bin/env bash
# Installs the Debian packages that a build needs, and only the ones that are
# missing, so a second run installs nothing.
#   pack:    building vantrel-pack alone (`make run`, `make install`);
#   windows: the Windows zip (`make dist`), and then (once) the zlib,
#            libpng and libdeflate sources that the Windows build compiles;
#   deb:     the Debian package (`make deb`) and its check by lintian;
#   all:     every build and test, and the sources as for windows.
# Usage: install-deps.sh [pack|windows|deb|all]           (default: all)
#        install-deps.sh --list [pack|windows|deb|all]    print the set, one package a line
set -euo pipefail

pack_packages=(
  cmake ninja-build g++ make zlib1g-dev libpng-dev libdeflate-dev
)
windows_packages=(
  cmake ninja-build make zlib1g-dev libpng-dev libdeflate-dev
  # unpacking Debian's zlib, libpng and libdeflate sources
  dpkg-dev
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  # the exes' check, the manual page as text, the zip's writer
  file groff-base python3
)
deb_packages=(
  "${pack_packages[@]}"
  build-essential debhelper dpkg-dev fakeroot lintian
)
all_packages=(
  "${pack_packages[@]}" "${windows_packages[@]}" "${deb_packages[@]}"
  # tests, benchmarks, fuzzing
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  time
  # holding a write back while a test interrupts it
  strace
  # the manual page's rendering check; the package's install check
  man-db
  # running and driving the Windows program; a window manager's close
  # request sent as one does
  wine wine64 fonts-wine fonts-liberation xvfb xauth x11-utils xdotool imagemagick python3-xlib
)

usage() { echo "usage: install-deps.sh [--list] [pack|all]" >&2; exit 2; }
list=false
if [ "${1-}" = --list ]; then list=true; shift; fi
[ $# -le 1 ] || usage
set_name=${1:-all}
case $set_name in
  pack) packages=("${pack_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  deb) packages=("${deb_packages[@]}") ;;
  all) packages=("${all_packages[@]}") ;;
  *) usage ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All required packages are installed."
else
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  # Wine needs its Recommends: the X libraries of its display driver come that
  # way. vantrel-pack needs none of its packages' Recommends.
  options=(-y)
  [ "$set_name" = all ] || options+=(--no-install-recommends)
  $sudo apt-get install "${options[@]}" "${missing[@]}"
fi

if [ "$set_name" = all ] || [ "$set_name" = windows ]; then
  "$(dirname "$0")/fetch-zlib-source.sh"
  "$(dirname "$0")/fetch-libpng-source.sh"
  "$(dirname "$0")/fetch-libdeflate-source.sh"
fi
