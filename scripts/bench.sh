#!/usr/bin/env bash
# Builds the benchmarks in Release builds of their own and runs them: the
# builder against zlib alone (pack_bench, native), then the Windows program's
# batch run under Wine against vantrel-pack on the same skin, each with its
# default job count, measured in turns in the same run; last, the contact sheet
# of that pack beside --list of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
windows="$root/build/bench-windows"
rounds=5

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -Wno-dev >/dev/null
cmake --build "$build" --target pack_bench vantrel-pack write_bench_skin
cmake -G Ninja -S "$root" -B "$windows" -DCMAKE_BUILD_TYPE=Release -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$windows" --target vantrel

"$build/bench/pack_bench"

echo
echo "The Windows program under Wine against vantrel-pack"
source "$root/scripts/wine-env.sh"
# On the scratch drive, so that anything the program writes to the root of
# its current drive stays there.
work="$VANTREL_DRIVE_D/bench"
rm -rf "$work"
mkdir -p "$work"
trap 'vantrel_stop_wine; vantrel_stop_display; rm -rf "$work"' EXIT
vantrel_start_display
vantrel_start_wine
skin_shape=$("$build/bench/write_bench_skin" "$work/skin")
cd "$work"

# Seconds of one run of the command.
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
# Exit status 0: the batch run wrote its pack.
run_exe() {
  timeout 600 wine "$windows/vantrel.exe" /s /in 'D:\bench\skin' /out 'D:\bench\exe.res' /hi-res \
    </dev/null >/dev/null 2>&1 || { echo "bench: vantrel.exe wrote no pack" >&2; exit 1; }
}

native_times=() exe_times=()
for _ in $(seq "$rounds"); do
  rm -f native.res exe.res
  native_times+=("$(seconds "$build/vantrel-pack" --quiet --hi-res -o native.res skin)")
  exe_times+=("$(seconds run_exe)")
  [ -f exe.res ] || { echo "bench: vantrel.exe wrote no pack" >&2; exit 1; }
  cmp -s native.res exe.res || { echo "bench: vantrel.exe and vantrel-pack wrote different packs" >&2; exit 1; }
done
native=$(best "${native_times[@]}")
exe=$(best "${exe_times[@]}")
read -r ratio verdict < <(awk -v e="$exe" -v n="$native" \
  'BEGIN { r = e / n; printf "%.3f %s\n", r, (r <= 1.25 ? "met" : "MISSED") }')
printf 'skin:                                  %s, packs identical\n' "$skin_shape"
printf 'vantrel-pack (default jobs):           %s s (best of %d)\n' "$native" "$rounds"
printf 'vantrel.exe under Wine (default jobs): %s s (best of %d, Wine start included)\n' "$exe" "$rounds"
printf 'time ratio:                            %s (target <= 1.25: %s)\n' "$ratio" "$verdict"

# The contact sheet of the bench pack beside --list of it: wall time (best of
# the rounds) and peak resident memory (the highest), as /usr/bin/time counts.
measure() {
  local times=() peak=0 seconds kib
  for _ in $(seq "$rounds"); do
    /usr/bin/time -o time.txt -f '%e %M' "$@" >/dev/null
    read -r seconds kib <time.txt
    times+=("$seconds")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  printf '%s s, peak %s MiB' "$(best "${times[@]}")" "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')"
}
echo
printf 'vantrel-pack --list:                   %s\n' "$(measure "$build/vantrel-pack" --list native.res)"
printf 'vantrel-pack --contact-sheet:          %s (%s)\n' \
  "$(measure "$build/vantrel-pack" --quiet --contact-sheet native.res sheet.png)" \
  "$(file -b sheet.png | cut -d, -f2 | sed 's/^ //')"
