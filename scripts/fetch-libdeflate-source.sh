#!/usr/bin/env bash
# Fetches and unpacks Debian's source package of libdeflate, in the version
# of the installed native libdeflate (libdeflate-dev), for the Windows build
# of vantrel-pack to compile and link statically, as it does zlib.
# Usage: fetch-libdeflate-source.sh [directory]   (default: build/libdeflate)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/fetch-debian-source.sh" libdeflate-dev libdeflate.h "${1:-$root/build/libdeflate}"
