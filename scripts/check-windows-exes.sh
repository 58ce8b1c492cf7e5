#!/usr/bin/env bash
# Every Windows executable must be 64-bit (Debian's Wine silently does nothing
# with a 32-bit one), and the program itself may import system DLLs only.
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
program="$build/vantrel.exe"
if [ ! -f "$program" ]; then
  echo "missing: $program" >&2
  exit 1
fi
while IFS= read -r dll; do
  if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
    echo "vantrel.exe imports a non-system DLL: $dll" >&2
    status=1
  fi
done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
if ! x86_64-w64-mingw32-objdump -p "$program" | grep -q 'Subsystem.*(Windows GUI)'; then
  echo "vantrel.exe is not a GUI-subsystem program" >&2
  status=1
fi
[ $status -eq 0 ] && echo "$count Windows executables, all 64-bit; vantrel.exe imports system DLLs only."
exit $status
