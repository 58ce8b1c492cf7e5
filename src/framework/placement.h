// The default placement of dialogs.
#pragma once

#include "os/win32/windows_api.h"

// Centres `dialog` over its owner, or on the work area of its monitor when
// it has no visible, restored owner; kept inside that work area.
void CentreOverOwner(HWND dialog);

// Puts an owned pop-up dialog where its template says: relative to its
// owner's client area unless the template has DS_ABSALIGN. Windows does this
// itself; Wine places such a dialog at screen coordinates.
void PlaceAtTemplatePosition(HWND dialog, HINSTANCE instance, UINT templateId);
