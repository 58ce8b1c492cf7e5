// The few windows the seam itself opens: message boxes and the common
// controls (the file dialogs are file_dialogs.h).
#pragma once

#include "os/types.h"

namespace os {

// Registers the common control classes (ICC_WIN95_CLASSES); nothing natively.
void RegisterCommonControls();

// A message box with no owner, the default caption, OK only and no icon.
// Natively the text goes to standard error.
void ShowMessage(const wchar_t* text);

}  // namespace os
