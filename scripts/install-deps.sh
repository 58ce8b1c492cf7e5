#!/usr/bin/env bash
# Installs the Debian packages that the builds and tests need, and only the
# ones that are missing, so a second run installs nothing; then fetches the
# zlib and libpng sources that the Windows build compiles (once).
set -euo pipefail

packages=(
  # native build, tests, benchmarks, fuzzing
  cmake ninja-build g++ make zlib1g-dev libpng-dev googletest libgtest-dev libgmock-dev
  libbenchmark-dev clang libclang-rt-14-dev python3 file time
  # unpacking Debian's zlib and libpng sources for the Windows build
  dpkg-dev
  # the manual page's rendering check
  man-db groff-base
  # Windows build
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  # running and driving the Windows program
  wine wine64 fonts-wine fonts-liberation xvfb xauth x11-utils xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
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
  # Wine needs its Recommends: the X libraries of its display driver come that way.
  $sudo apt-get install -y "${missing[@]}"
fi

"$(dirname "$0")/fetch-zlib-source.sh"
"$(dirname "$0")/fetch-libpng-source.sh"
