// The windows while the builder prepares or writes inside a handler of the
// build dialog: the wait cursor shows and every window keeps repainting, yet
// no input reaches any of them before the handler is done, so the flow stays
// modal and synchronous.
#pragma once

#include "os/win32/windows_api.h"

// The builder's busy callback: shows the wait cursor and dispatches the
// paint messages of this thread's windows, and nothing else.
void ShowBusyAndRepaint();

// Held by a handler that may keep the builder busy: when it is done, the
// cursor that the wait cursor replaced shows again.
class BusyCursorScope {
public:
    BusyCursorScope() = default;
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
    ~BusyCursorScope();
};
