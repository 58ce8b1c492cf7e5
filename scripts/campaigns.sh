#!/usr/bin/env bash
# Runs that hunt for what a single pass of `make test` may miss: the native
# suite ROUNDS times in a row and the sanitizer and Windows suites a quarter
# as often, each at as many jobs as there are processors (a test that fails
# once in many runs is a fault, of the test or of the code), and the
# safe-write race of two runs on one pack a thousand times, every
# terminating signal at every moment of a write with kill -9 at random
# moments, natively and for vantrel-pack.exe (the figures printed); then the
# zip and the Debian package from two fresh clones, compared, and the package
# installed and purged (scripts/check-releases.sh). Stops at the first
# failure, with its output.
# Usage: campaigns.sh [rounds]        (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
logs="$root/build/campaigns"
mkdir -p "$logs"

# repeat <name> <times> <command...>
repeat() {
  local name=$1 times=$2; shift 2
  local round start=$SECONDS
  for round in $(seq "$times"); do
    local status=0
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -eq 77 ]; then  # cannot run on this machine, and says why
      echo "$name: skipped: $(grep -m1 'skipped' "$logs/$name.log")"
      return
    fi
    if [ "$status" -ne 0 ]; then
      echo "$name: round $round of $times failed:"
      grep -E 'FAIL|Failed|\*\*\*' "$logs/$name.log" | head -n 40
      echo "(the whole output: $logs/$name.log)"
      exit 1
    fi
  done
  echo "$name: $times rounds passed, $((SECONDS - start)) s"
}

cd "$root"
repeat native-suite "$rounds" make --no-print-directory test-native
repeat sanitizer-suite $(((rounds + 3) / 4)) make --no-print-directory test-sanitize
repeat windows-suite $(((rounds + 3) / 4)) make --no-print-directory test-windows
VANTREL_PARALLEL_ROUNDS=1000 repeat safe-write-race 1 \
  tests/cli/safe_write_test.sh build/native/vantrel-pack samples/skin parallel
repeat deaths 1 tests/cli/safe_write_test.sh build/native/vantrel-pack samples/skin deaths
grep -E '^(signals|kill)' "$logs/deaths.log"
VANTREL_KILL_TRIALS=50 repeat windows-deaths 1 $(setarch -R true 2>/dev/null && echo setarch -R) \
  scripts/run-windows-tests.sh build/windows -R vantrel_pack_exe_killed -V
grep -oE 'kill -9 trials.*' "$logs/windows-deaths.log"
repeat releases 1 scripts/check-releases.sh
