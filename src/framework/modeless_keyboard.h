// Keyboard navigation for modeless dialogs. The modal loop that runs the
// program only passes keys to its own dialog; a message filter hands keys
// meant for a registered modeless dialog (Tab, Esc, Enter) to that dialog.
#pragma once

#include "os/win32/windows_api.h"

void RegisterModelessDialog(HWND dialog);
void UnregisterModelessDialog(HWND dialog);
