#!/usr/bin/env bash
# The PNG case of the bench: a skin's BMP files and the same skin as PNG
# files (what --extract --png writes from the BMP skin's pack: palette
# images as palette PNGs, the others as 24-bit colour) packed by vantrel-pack
# in turns, on the default job count and on one job; the PNG skin must pack
# within 1.15 x the time of the BMP skin. Medians of the rounds.
# Usage: bench-png.sh <vantrel-pack> <measure_run> <BMP skin> <scratch dir> <rounds>
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: bench-png.sh <vantrel-pack> <measure_run> <BMP skin> <scratch dir> <rounds>" >&2; exit 2; }
tool=$1 measure_run=$2 bmp_skin=$3 work=$4 rounds=$5

mkdir -p "$work"
"$tool" --quiet --hi-res -o "$work/bmp.res" "$bmp_skin"
rm -rf "$work/png-skin"
"$tool" --quiet --extract --png "$work/bmp.res" "$work/png-skin"

# One run's seconds, appended to the array named $1.
run() {
  local -n seconds=$1
  shift
  "$measure_run" "$work/figures" "$@" </dev/null >/dev/null 2>&1
  local time peak status
  read -r time peak status <"$work/figures"
  [ "$status" = 0 ] || { echo "bench-png: $* ended with status $status" >&2; exit 1; }
  seconds+=("$time")
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "PNG skin against the BMP skin (vantrel-pack; $(ls "$work/png-skin" | wc -l) images; median of $rounds rounds)"
for jobs in default 1; do
  options=(--quiet --hi-res)
  [ "$jobs" = default ] || options+=(--jobs "$jobs")
  bmp_t=() png_t=()
  for _ in $(seq "$rounds"); do
    run bmp_t "$tool" "${options[@]}" -o "$work/bmp-run.res" "$bmp_skin"
    run png_t "$tool" "${options[@]}" -o "$work/png-run.res" "$work/png-skin"
  done
  awk -v jobs="$jobs" -v bmp="$(median "${bmp_t[@]}")" -v png="$(median "${png_t[@]}")" 'BEGIN {
    ratio = png / bmp
    printf "  %-7s jobs: BMP %6.3f s, PNG %6.3f s, ratio %5.3f (target <= 1.15) %s\n",
      jobs, bmp, png, ratio, ratio <= 1.15 ? "met" : "MISSED" }'
done
