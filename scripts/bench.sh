#!/usr/bin/env bash
# Builds the benchmarks in Release builds of their own and runs them on two
# generated skins, the rendered one (8 : 1) and the noisy one (photographs
# with grain, 4 : 3): the builder against zlib alone (pack_bench, native),
# and the peak memory of a pack's worth of one-pixel images (pack_bench many);
# then the Windows programs under Wine against the native vantrel-pack on the
# same skins, at 1, 4 and every job, each on that many processors, net of
# Wine's start, with the peak memory of every run; every time the median of
# rounds measured in turns, as many as it takes to know each ratio to within
# its target's margin (up to a cap); each run on the first processors of
# those the bench may use (`taskset -c 11-14 make bench` keeps it on four);
# last, the contact sheet of the rendered pack beside --list of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
windows="$root/build/bench-windows"

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build "$build" --target pack_bench vantrel-pack write_bench_skin measure_run
cmake -G Ninja -S "$root" -B "$windows" -DCMAKE_BUILD_TYPE=Release -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$windows" --target vantrel vantrel-pack

"$build/bench/pack_bench"
echo
"$build/bench/pack_bench" noisy
echo
"$build/bench/pack_bench" many

echo
echo "The Windows programs under Wine against vantrel-pack"
source "$root/scripts/wine-env.sh"
source "$root/scripts/bench-stats.sh"
# On the scratch drive, so that anything the programs write to the root of
# their current drive stays there.
work="$VANTREL_DRIVE_D/bench"
rm -rf "$work"
mkdir -p "$work/empty"
trap 'vantrel_stop_wine; vantrel_stop_display; rm -rf "$work"' EXIT
vantrel_start_display
vantrel_start_wine
# Wine's desktop (its explorer.exe) ends a second after its last program, and
# the next Windows program waits while it starts again: after a native run
# a Windows run would pay for that and the start measured right after a
# Windows run would not. The program's window stays open for the whole
# bench, as a desktop is always there on Windows.
wine "$windows/vantrel.exe" </dev/null >/dev/null 2>&1 &
declare -A skin_shape largest
skins=(skin noisy)
{ read -r 'skin_shape[skin]'; read -r 'largest[skin]'; } < <("$build/bench/write_bench_skin" "$work/skin")
{ read -r 'skin_shape[noisy]'; read -r 'largest[noisy]'; } < <("$build/bench/write_bench_skin" "$work/noisy" noisy)
cd "$work"

processors=$(nproc)  # the processors this process may use, as the programs count them
# Their numbers, in order (all of the machine's, or those taskset gave the
# bench); a run on n processors takes the first n of them.
usable=$(awk '/^Cpus_allowed_list/ {
  n = split($2, ranges, ",")
  for (i = 1; i <= n; i++) { m = split(ranges[i], r, "-"); for (c = r[1]; c <= r[m]; c++) print c }
}' /proc/self/status)
first_processors() { head -n "$1" <<<"$usable" | paste -sd, -; }
job_counts=(1)
[ "$processors" -gt 4 ] && job_counts+=(4)
[ "$processors" -gt 1 ] && job_counts+=("$processors")

# One run of a command on the first $1 processors, which must exit with
# status $2: appends its seconds and peak KiB to the arrays named $3 and $4.
measure() {
  local cpus=$1 status=$2
  local -n times=$3 peaks=$4
  shift 4
  taskset -c "$(first_processors "$cpus")" "$build/bench/measure_run" figures timeout 600 "$@" </dev/null >/dev/null 2>&1
  local seconds peak exit_status
  read -r seconds peak exit_status < figures
  if [ "$exit_status" != "$status" ]; then
    echo "bench: $* ended with status $exit_status, not $status" >&2
    exit 1
  fi
  times+=("$seconds")
  peaks+=("$peak")
}
# Every figure is the median of the rounds: the host's other guests make
# single runs vary by a tenth and more. At least $rounds rounds, then more
# until the median of each ratio judged is known to within the margin it is
# judged by, or $most_rounds rounds were run. BENCH_ROUNDS=2 checks the bench
# itself quickly (two rounds and no more, unless BENCH_MAX_ROUNDS says); its
# figures are no measurement.
rounds=${BENCH_ROUNDS:-8}
most_rounds=${BENCH_MAX_ROUNDS:-${BENCH_ROUNDS:-24}}
margin=0.05  # of the targets here, <= 1.05 x native
# Each round's ratio of a Windows program's run net of its start (the
# median start) to the native run of that round, from the arrays named $1
# (times), $2 (starts) and $3 (native times).
net_ratios() {
  local -n t=$1 st=$2 n=$3
  paste <(printf '%s\n' "${t[@]}") <(printf '%s\n' "${n[@]}") |
    awk -v start="$(median "${st[@]}")" '{ print ($1 - start) / $2 }'
}
settled() {
  local exe pack_exe
  read -r _ _ _ exe < <(net_ratios exe_t exe_start_t native_t | median_interval)
  read -r _ _ _ pack_exe < <(net_ratios pexe_t pexe_start_t native_t | median_interval)
  narrower "$exe" "$margin" && narrower "$pack_exe" "$margin"
}
same_pack() {
  cmp -s "$1" "$2" || { echo "bench: $2 differs from $1" >&2; exit 1; }
}

# Net of Wine's start: the same program in the same Wine, given an empty
# directory, fails at once having started and looked.
# One program's figures: median seconds, fastest and slowest round, median
# start, highest peak and highest start peak, the median net ratio to native
# with its interval and spread, as a line for the report.
figures() {
  local -n t=$1 m=$2 st=$3 sm=$4
  echo "$(median "${t[@]}") $(least "${t[@]}") $(most "${t[@]}") $(median "${st[@]}") $(most "${m[@]}") $(most "${sm[@]}")" \
    "$(net_ratios "$1" "$3" native_t | median_interval)"
}
results=()
for skin in "${skins[@]}"; do
  for jobs in "${job_counts[@]}"; do
    native_t=() native_m=() exe_t=() exe_m=() exe_start_t=() exe_start_m=()
    pexe_t=() pexe_m=() pexe_start_t=() pexe_start_m=()
    done_rounds=0
    while [ "$done_rounds" -lt "$rounds" ] || { [ "$done_rounds" -lt "$most_rounds" ] && ! settled; }; do
      done_rounds=$((done_rounds + 1))
      rm -f native.res exe.res pack-exe.res
      measure "$jobs" 0 native_t native_m \
        "$build/vantrel-pack" --quiet --hi-res --jobs "$jobs" -o native.res "$skin"
      measure "$jobs" 0 exe_t exe_m \
        wine "$windows/vantrel.exe" /s /in "D:\\bench\\$skin" /out 'D:\bench\exe.res' /hi-res
      measure "$jobs" 1 exe_start_t exe_start_m \
        wine "$windows/vantrel.exe" /s /in 'D:\bench\empty' /out 'D:\bench\none.res'
      [ -f "first-$skin.res" ] || cp native.res "first-$skin.res"
      same_pack "first-$skin.res" native.res
      same_pack "first-$skin.res" exe.res
      measure "$jobs" 0 pexe_t pexe_m \
        wine "$windows/vantrel-pack.exe" --quiet --hi-res --jobs "$jobs" -o 'D:\bench\pack-exe.res' "D:\\bench\\$skin"
      measure "$jobs" 1 pexe_start_t pexe_start_m \
        wine "$windows/vantrel-pack.exe" --quiet -o 'D:\bench\none.res' 'D:\bench\empty'
      same_pack "first-$skin.res" pack-exe.res
    done
    results+=("$skin $jobs $done_rounds $(stat -c %s "first-$skin.res") ${largest[$skin]} $(median "${native_t[@]}") $(least "${native_t[@]}") $(most "${native_t[@]}") $(most "${native_m[@]}") $(figures exe_t exe_m exe_start_t exe_start_m) $(figures pexe_t pexe_m pexe_start_t pexe_start_m)")
  done
done

for skin in "${skins[@]}"; do
  printf '%s skin: %s, largest block %s bytes, pack %s bytes, identical for every program and job count\n' \
    "$([ "$skin" = skin ] && echo rendered || echo noisy)" "${skin_shape[$skin]}" "${largest[$skin]}" \
    "$(stat -c %s "first-$skin.res")"
done
echo "processors $(first_processors "$processors" | sed 's/,/, /g'); a run on n jobs takes the first n"
echo "time: median of the rounds in turns (fastest-slowest), each program on as many processors"
echo "as jobs; Wine's start is the same program given an empty directory (its median);"
echo "ratio: the median of the rounds' net time (less the median start) against native,"
echo "its 95 % interval and that interval's width; target: ratio <= 1.05, the interval under 5 %"
echo "memory: highest peak resident size; target: pack + 2 x jobs x largest block + 32 MiB"
echo "+ images x (0.75 KiB + 6 bytes x path characters), for a Windows program net of its"
echo "start's peak (Wine's own memory)"
# The images of a skin, and the longest path of one as the programs are given it.
images=$(ls "$work/noisy" | wc -l)
longest_path="D:\\bench\\noisy\\$images.bmp"
printf '%s\n' "${results[@]}" | awk -v margin="$margin" -v images="$images" -v path_chars="${#longest_path}" '
  function verdict(ok) { return ok ? "met" : "MISSED" }
  # One Windows program, from field f on: median, fastest, slowest, start,
  # peak, start peak, ratio, its interval and spread.
  function row(name, f, budget,   mem) {
    mem = ($(f + 4) - $(f + 5)) / 1024
    printf "  %-16s %6.3f s (%6.3f-%6.3f), start %5.3f s  ratio %5.3f (%5.3f-%5.3f, %4.1f %%%s) %-6s  peak %6.1f MiB, net %6.1f MiB %s\n",
      name, $f, $(f + 1), $(f + 2), $(f + 3), $(f + 6), $(f + 7), $(f + 8), 100 * $(f + 9),
      $(f + 9) < margin ? "" : ", WIDE", verdict($(f + 6) <= 1 + margin), $(f + 4) / 1024, mem, verdict(mem <= budget)
  }
  {
    skin = $1 == "skin" ? "rendered" : "noisy"; jobs = $2; pack = $4; largest = $5
    budget = (pack + 2 * jobs * largest + images * (768 + 6 * path_chars)) / 1048576 + 32
    printf "%s skin, %2d job%s, %d rounds, budget %.1f MiB\n", skin, jobs, jobs == 1 ? "" : "s", $3, budget
    printf "  %-16s %6.3f s (%6.3f-%6.3f)%56s peak %6.1f MiB %s\n", "vantrel-pack", $6, $7, $8, "", $9 / 1024, verdict($9 / 1024 <= budget)
    row("vantrel.exe /s", 10, budget)
    row("vantrel-pack.exe", 20, budget)
  }'

# The contact sheet of the rendered pack beside --list of it: wall time (the
# median of the rounds) and peak resident memory (the highest), on every processor.
tool_figures() {
  local t=() m=()
  for _ in $(seq "$rounds"); do
    measure "$processors" 0 t m "$@"
  done
  printf '%s s, peak %s MiB' "$(median "${t[@]}")" "$(awk -v k="$(most "${m[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')"
}
echo
printf 'vantrel-pack --list:          %s\n' "$(tool_figures "$build/vantrel-pack" --list first-skin.res)"
printf 'vantrel-pack --contact-sheet: %s (%s)\n' \
  "$(tool_figures "$build/vantrel-pack" --quiet --contact-sheet first-skin.res sheet.png)" \
  "$(file -b sheet.png | cut -d, -f2 | sed 's/^ //')"

# The same rendered skin as PNG files against its BMP files.
echo
"$root/scripts/bench-png.sh" "$build/vantrel-pack" "$build/bench/measure_run" "$work/skin" "$work/png" "$rounds" "$most_rounds"
