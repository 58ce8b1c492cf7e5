#!/usr/bin/env bash
# Every Windows executable must be 64-bit (Debian's Wine silently does nothing
# with a 32-bit one), and the programs themselves may import system DLLs only:
# vantrel.exe a GUI program, vantrel-pack.exe a console one.
set -u
build=$1
status=0
count=0
while IFS= read -r exe; do
  count=$((count + 1))
  if ! file -b "$exe" | grep -q '^PE32+ '; then
    echo "not a 64-bit exe: $exe ($(file -b "$exe"))" >&2
    status=1
  fi
done < <(find "$build" -name '*.exe' -not -path '*/CMakeFiles/*')
if [ "$count" -eq 0 ]; then
  echo "no Windows executables found in $build" >&2
  exit 1
fi

system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msvcrt|shlwapi|uxtheme|ws2_32|api-ms-win-[a-z0-9-]+)\.dll$'
# check_program <exe> <subsystem as objdump names it>
check_program() {
  local program=$build/$1 subsystem=$2
  if [ ! -f "$program" ]; then
    echo "missing: $program" >&2
    status=1
    return
  fi
  while IFS= read -r dll; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
      echo "$1 imports a non-system DLL: $dll" >&2
      status=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  if ! x86_64-w64-mingw32-objdump -p "$program" | grep -q "Subsystem.*($subsystem)"; then
    echo "$1 is not a $subsystem-subsystem program" >&2
    status=1
  fi
}
check_program vantrel.exe 'Windows GUI'
check_program vantrel-pack.exe 'Windows CUI'
[ $status -eq 0 ] && echo "$count Windows executables, all 64-bit; vantrel.exe (GUI) and vantrel-pack.exe (console) import system DLLs only."
exit $status
