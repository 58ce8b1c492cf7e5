#!/usr/bin/env bash
# Builds the benchmarks in Release builds of their own and runs them: the
# builder against zlib alone (pack_bench, native), then the Windows programs
# under Wine against the native vantrel-pack on the same skin, at 1, 4 and
# every job, each on that many processors, net of Wine's start, with the peak
# memory of every run; all measured in turns in the same run; last, the
# contact sheet of that pack beside --list of it.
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
echo "The Windows programs under Wine against vantrel-pack"
source "$root/scripts/wine-env.sh"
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
{ read -r skin_shape; read -r largest; } < <("$build/bench/write_bench_skin" "$work/skin")
cd "$work"

processors=$(nproc)  # the processors this process may use, as the programs count them
job_counts=(1)
[ "$processors" -gt 4 ] && job_counts+=(4)
[ "$processors" -gt 1 ] && job_counts+=("$processors")

# One run of a command on the first $1 processors, which must exit with
# status $2: appends its seconds and peak KiB to the arrays named $3 and $4.
measure() {
  local cpus=$1 status=$2
  local -n times=$3 peaks=$4
  shift 4
  taskset -c "0-$((cpus - 1))" "$build/bench/measure_run" figures timeout 600 "$@" </dev/null >/dev/null 2>&1
  local seconds peak exit_status
  read -r seconds peak exit_status < figures
  if [ "$exit_status" != "$status" ]; then
    echo "bench: $* ended with status $exit_status, not $status" >&2
    exit 1
  fi
  times+=("$seconds")
  peaks+=("$peak")
}
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
most() { printf '%s\n' "$@" | sort -g | tail -n 1; }
same_pack() {
  cmp -s "$1" "$2" || { echo "bench: $2 differs from $1" >&2; exit 1; }
}

# Net of Wine's start: the same program in the same Wine, given an empty
# directory, fails at once having started and looked.
results=()
for jobs in "${job_counts[@]}"; do
  rounds=$(( jobs == 1 ? 3 : 7 ))
  native_t=() native_m=() exe_t=() exe_m=() exe_start_t=() exe_start_m=()
  pexe_t=() pexe_m=() pexe_start_t=() pexe_start_m=()
  for _ in $(seq "$rounds"); do
    rm -f native.res exe.res pack-exe.res
    measure "$jobs" 0 native_t native_m \
      "$build/vantrel-pack" --quiet --hi-res --jobs "$jobs" -o native.res skin
    measure "$jobs" 0 exe_t exe_m \
      wine "$windows/vantrel.exe" /s /in 'D:\bench\skin' /out 'D:\bench\exe.res' /hi-res
    measure "$jobs" 1 exe_start_t exe_start_m \
      wine "$windows/vantrel.exe" /s /in 'D:\bench\empty' /out 'D:\bench\none.res'
    [ -f first.res ] || cp native.res first.res
    same_pack first.res native.res
    same_pack first.res exe.res
    measure "$jobs" 0 pexe_t pexe_m \
      wine "$windows/vantrel-pack.exe" --quiet --hi-res --jobs "$jobs" -o 'D:\bench\pack-exe.res' 'D:\bench\skin'
    measure "$jobs" 1 pexe_start_t pexe_start_m \
      wine "$windows/vantrel-pack.exe" --quiet -o 'D:\bench\none.res' 'D:\bench\empty'
    same_pack first.res pack-exe.res
  done
  line="$jobs $rounds $(best "${native_t[@]}") $(most "${native_m[@]}")"
  line+=" $(best "${exe_t[@]}") $(best "${exe_start_t[@]}") $(most "${exe_m[@]}") $(most "${exe_start_m[@]}")"
  line+=" $(best "${pexe_t[@]}") $(best "${pexe_start_t[@]}") $(most "${pexe_m[@]}") $(most "${pexe_start_m[@]}")"
  results+=("$line")
done
pack_bytes=$(stat -c %s first.res)

printf 'skin: %s, largest block %s bytes, pack %s bytes, identical for every program and job count\n' \
  "$skin_shape" "$largest" "$pack_bytes"
echo "time: best of the rounds, each program on as many processors as jobs; Wine's start is the"
echo "same program given an empty directory; target: net <= 1.05 x native"
echo "memory: highest peak resident size; target: pack + 2 x jobs x largest block + 32 MiB,"
echo "for a Windows program net of its start's peak (Wine's own memory)"
printf '%s\n' "${results[@]}" | awk -v pack="$pack_bytes" -v largest="$largest" '
  function verdict(ok) { return ok ? "met" : "MISSED" }
  function row(name, jobs, seconds, start, peak, start_peak, native, budget,   net, ratio, mem) {
    net = seconds - start; ratio = net / native; mem = (peak - start_peak) / 1024
    printf "  %-16s %6.3f s, start %5.3f s, net %6.3f s  ratio %5.3f %-6s  peak %6.1f MiB, net %6.1f MiB %s\n",
      name, seconds, start, net, ratio, verdict(ratio <= 1.05), peak / 1024, mem, verdict(mem <= budget)
  }
  {
    jobs = $1; budget = (pack + 2 * jobs * largest) / 1048576 + 32
    printf "%2d job%s (best of %d), budget %.1f MiB\n", jobs, jobs == 1 ? "" : "s", $2, budget
    printf "  %-16s %6.3f s%47s peak %6.1f MiB %s\n", "vantrel-pack", $3, "", $4 / 1024, verdict($4 / 1024 <= budget)
    row("vantrel.exe /s", jobs, $5, $6, $7, $8, $3, budget)
    row("vantrel-pack.exe", jobs, $9, $10, $11, $12, $3, budget)
  }'

# The contact sheet of the bench pack beside --list of it: wall time (best of
# the rounds) and peak resident memory (the highest), on every processor.
tool_figures() {
  local t=() m=()
  for _ in $(seq 7); do
    measure "$processors" 0 t m "$@"
  done
  printf '%s s, peak %s MiB' "$(best "${t[@]}")" "$(awk -v k="$(most "${m[@]}")" 'BEGIN { printf "%.1f", k / 1024 }')"
}
echo
printf 'vantrel-pack --list:          %s\n' "$(tool_figures "$build/vantrel-pack" --list first.res)"
printf 'vantrel-pack --contact-sheet: %s (%s)\n' \
  "$(tool_figures "$build/vantrel-pack" --quiet --contact-sheet first.res sheet.png)" \
  "$(file -b sheet.png | cut -d, -f2 | sed 's/^ //')"
