#!/usr/bin/env bash
# Runs the Windows build's tests under Wine on a virtual display.
# Usage: run-windows-tests.sh <windows build dir> [ctest arguments...]
set -u
build=$1; shift
source "$(dirname "$0")/wine-env.sh"
vantrel_start_display || exit 1
vantrel_start_wine
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
rc=$?
vantrel_stop_wine
vantrel_stop_display
exit $rc
