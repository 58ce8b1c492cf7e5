#!/usr/bin/env bash
# Fetches and unpacks Debian's source package of zlib, in the version of the
# installed native zlib (zlib1g-dev), for the Windows build to compile:
# Debian's cross-built libz-mingw-w64 is markedly slower under Wine than the
# same sources compiled with our mingw compiler.
# Usage: fetch-zlib-source.sh [directory]   (default: build/zlib)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/scripts/fetch-debian-source.sh" zlib1g-dev zlib.h "${1:-$root/build/zlib}"
