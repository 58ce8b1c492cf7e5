#!/usr/bin/env bash
# Builds the benchmark in a Release native build of its own and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build "$build" --target pack_bench
"$build/bench/pack_bench"
