// The framework's answer to an allocation that failed in the program's code
// while a window or the entry routine ran it: a message box, after which the
// program goes on from where the failure left it.
#pragma once

#include "os/win32/windows_api.h"

// "Out of memory." in a warning box with OK, owned by `owner` (none when
// null), which is disabled while the box is up.
void ShowOutOfMemory(HWND owner);
