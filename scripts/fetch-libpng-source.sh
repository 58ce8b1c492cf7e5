#!/usr/bin/env bash
# Fetches and unpacks Debian's source package of libpng, in the version of
# the installed native libpng (libpng-dev), for the Windows build of
# vantrel-pack to compile and link statically, as it does zlib.
# Usage: fetch-libpng-source.sh [directory]   (default: build/libpng)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/fetch-debian-source.sh" libpng-dev png.h "${1:-$root/build/libpng}"
