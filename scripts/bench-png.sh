#!/usr/bin/env bash
# The PNG case of the bench: one skin as PNG files and as BMP files, packed
# by vantrel-pack in turns, on the default job count and on one job; the PNG
# files must pack within 1.15 x the time of the BMP files. The PNG skin is
# what --extract --png writes from the pack of a BMP skin (palette images as
# palette PNGs, the others as 24-bit colour); the BMP skin it is set against
# is what --extract writes from the PNG skin's pack, so that both hold the
# same pixels and make the same pack, and the ratio is the cost of reading
# PNG alone. The ratio is the median of the rounds' own ratios; at least
# <rounds> rounds, then more until its 95 % interval is narrower than the
# 15 % margin, or <most rounds> were run.
# Usage: bench-png.sh <vantrel-pack> <measure_run> <BMP skin> <scratch dir> <rounds> <most rounds>
set -euo pipefail
usage="usage: bench-png.sh <vantrel-pack> <measure_run> <BMP skin> <scratch dir> <rounds> <most rounds>"
[ $# -eq 6 ] || { echo "$usage" >&2; exit 2; }
tool=$1 measure_run=$2 bmp_skin=$3 work=$4 rounds=$5 most_rounds=$6
margin=0.15
source "$(dirname "$0")/bench-stats.sh"

mkdir -p "$work"
"$tool" --quiet --hi-res -o "$work/source.res" "$bmp_skin"
rm -rf "$work/png-skin" "$work/bmp-skin"
"$tool" --quiet --extract --png "$work/source.res" "$work/png-skin"
"$tool" --quiet --hi-res -o "$work/png.res" "$work/png-skin"
"$tool" --quiet --extract "$work/png.res" "$work/bmp-skin"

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
# Each round's PNG time against its BMP time.
ratios() { paste <(printf '%s\n' "${png_t[@]}") <(printf '%s\n' "${bmp_t[@]}") | awk '{ print $1 / $2 }'; }
settled() {
  local spread
  read -r _ _ _ spread < <(ratios | median_interval)
  narrower "$spread" "$margin"
}

echo "PNG skin against the BMP skin (vantrel-pack; $(ls "$work/png-skin" | wc -l) images; rounds in turns)"
for jobs in default 1; do
  options=(--quiet --hi-res)
  [ "$jobs" = default ] || options+=(--jobs "$jobs")
  bmp_t=() png_t=()
  while [ "${#bmp_t[@]}" -lt "$rounds" ] || { [ "${#bmp_t[@]}" -lt "$most_rounds" ] && ! settled; }; do
    run bmp_t "$tool" "${options[@]}" -o "$work/bmp-run.res" "$work/bmp-skin"
    run png_t "$tool" "${options[@]}" -o "$work/png-run.res" "$work/png-skin"
  done
  cmp -s "$work/bmp-run.res" "$work/png-run.res" || { echo "bench-png: the two skins made different packs" >&2; exit 1; }
  read -r ratio low high spread < <(ratios | median_interval)
  awk -v jobs="$jobs" -v n="${#bmp_t[@]}" -v bmp="$(median "${bmp_t[@]}")" -v png="$(median "${png_t[@]}")" \
      -v ratio="$ratio" -v low="$low" -v high="$high" -v spread="$spread" -v margin="$margin" 'BEGIN {
    printf "  %-7s jobs, %2d rounds: BMP %6.3f s, PNG %6.3f s, ratio %5.3f (95 %%: %5.3f-%5.3f, %.1f %%%s) (target <= 1.15) %s\n",
      jobs, n, bmp, png, ratio, low, high, 100 * spread, spread < margin ? "" : ", WIDE", ratio <= 1.15 ? "met" : "MISSED" }'
done
