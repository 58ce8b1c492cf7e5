// The windows while the builder prepares or writes inside a handler of the
// build dialog: the wait cursor shows and every window keeps repainting, yet
// no input reaches any of them before the handler is done, and what came in
// meanwhile is dropped then, so the flow stays modal and synchronous.
#pragma once

#include "os/win32/windows_api.h"

// The builder's busy callback: shows the wait cursor and dispatches the
// paint messages of this thread's windows, and nothing else.
void ShowBusyAndRepaint();

// Held by a handler that may keep the builder busy. When it is done, the
// keyboard and mouse input queued for this thread's windows in the meantime,
// and the close requests of a window manager, are thrown away (the user clicked at a window that could not answer, and a
// click replayed later would start the work again), no window is left
// holding a mouse capture whose release was among it, and the cursor that
// the wait cursor replaced shows again.
class BusyScope {
public:
    BusyScope() = default;
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope();
};
