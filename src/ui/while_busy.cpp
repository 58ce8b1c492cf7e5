#include "ui/while_busy.h"

namespace {

// Set while the wait cursor shows, with the cursor it replaced.
bool waitCursorShown = false;
HCURSOR cursorBefore = nullptr;

// A paint message stays queued until its window validates the region: the
// bound keeps a window that never does from holding the builder.
constexpr int kMostPaintsAtOnce = 256;

}  // namespace

void ShowBusyAndRepaint() {
    if (!waitCursorShown) {
        cursorBefore = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        waitCursorShown = true;
    }
    MSG message;
    for (int i = 0; i < kMostPaintsAtOnce && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);
         ++i) {
        DispatchMessageW(&message);
    }
}

BusyCursorScope::~BusyCursorScope() {
    if (!waitCursorShown) return;
    SetCursor(cursorBefore);
    waitCursorShown = false;
}
