#include "ui/while_busy.h"

namespace {

// Set while the wait cursor shows, with the cursor it replaced.
bool waitCursorShown = false;
HCURSOR cursorBefore = nullptr;

// Every window of the thread paints at most once per call; the bound keeps
// a window that never validates its region from holding the builder.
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
