/*
 * Registers the common control classes and shows message boxes.
 */
#include "os/ui.h"
#include "os/win32/windows_api.h"

#include <commctrl.h>

namespace os {

void RegisterCommonControls() {
    INITCOMMONCONTROLSEX classes;
    classes.dwSize = 8;
    classes.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&classes);
}

void ShowMessage(const wchar_t* text) {
    // A null title shows as the system's "Error"; the call returns once the box is dismissed.
    MessageBoxW(nullptr, text, nullptr, 0);
}

}  // namespace os
