#!/usr/bin/env bash
# Runs one GoogleTest program of the Windows build under Wine: every case in
# one process, which costs one start of Wine instead of one a case. Should
# the process end without its report (a crash, a hang cut off by the time
# limit), the cases it did not finish are run again one process each, so
# that every case keeps its own verdict. Exits 0 when every case passed, 77
# (ctest's skip code here) when every case was skipped, 1 otherwise.
# Usage: wine-gtest.sh <test program.exe> [gtest filter]
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
filter=${2:-*}
source "$(dirname "$0")/wine-env.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$(dirname "$exe")" || exit 1

# run <output file> <gtest arguments...>: the program's output, without the
# carriage returns of its text-mode streams, and its exit status.
run() {
  local output=$1; shift
  timeout "${VANTREL_CASE_SECONDS:-600}" wine "$exe" "$@" </dev/null 2>&1 | tr -d '\r' >"$output"
  return "${PIPESTATUS[0]}"
}

# The XML report is written only by a run that reached its end.
report="$scratch/report.xml"
run "$scratch/batch" --gtest_filter="$filter" --gtest_output="xml:Z:${report//\//\\}"
status=$?
cat "$scratch/batch"
if [ -s "$report" ] && { [ $status -eq 0 ] || [ $status -eq 1 ]; }; then
  cases=$(grep -c '<testcase ' "$report")
  skipped=$(grep -c '<testcase .*result="skipped"' "$report")
  [ "$cases" -gt 0 ] || { echo "wine-gtest: no case matches $filter"; exit 1; }
  [ $status -eq 0 ] && [ "$skipped" -eq "$cases" ] && exit 77
  exit $status
fi

echo "wine-gtest: $(basename "$exe") ended with status $status before its report; the cases it did not finish, one process each:"
run "$scratch/list" --gtest_list_tests --gtest_filter="$filter" ||
  { cat "$scratch/list"; exit 1; }
# "Suite." lines, then "  Case" lines (a parameter's value after a '#').
mapfile -t all < <(awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' "$scratch/list")
# The verdicts the batch gave before it ended.
sed -n 's/^\[ *\(OK\|FAILED\|SKIPPED\) *\] \([^ ,]*\).*/\2 \1/p' "$scratch/batch" >"$scratch/verdicts"
failed=0
for case in "${all[@]}"; do
  verdict=$(awk -v name="$case" '$1 == name { print $2 }' "$scratch/verdicts")
  case $verdict in
    OK | SKIPPED) continue ;;
    FAILED) echo "FAILED in the batch: $case"; failed=1; continue ;;
  esac
  run "$scratch/one" --gtest_filter="$case"
  status=$?
  if [ $status -eq 0 ]; then
    echo "passed alone: $case"
  else
    echo "FAILED alone (status $status): $case"
    sed 's/^/  | /' "$scratch/one"
    failed=1
  fi
done
# A program that cannot run its cases together fails even when each passes
# alone.
[ $failed -eq 1 ] || echo "wine-gtest: every case passes alone; they fail together"
exit 1
