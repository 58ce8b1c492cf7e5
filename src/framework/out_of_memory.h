// The framework's answer to an allocation that failed in the program's code:
// a message box. The dialog procedure and the entry routine catch the
// std::bad_alloc and show it; then the dialog goes on, or the program ends.
#pragma once

#include "os/win32/windows_api.h"

// "Out of memory." in a warning box with OK, owned by `owner` (none when
// null), which is disabled while the box is up.
void ShowOutOfMemory(HWND owner);
