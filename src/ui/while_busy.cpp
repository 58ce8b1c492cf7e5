#include "ui/while_busy.h"

#include <initializer_list>

namespace {

// Set while the wait cursor shows, with the cursor it replaced.
bool waitCursorShown = false;
HCURSOR cursorBefore = nullptr;

// A paint message stays queued until its window validates the region: the
// bound keeps a window that never does from holding the builder.
constexpr int kMostPaintsAtOnce = 256;

// Input keeps coming while it is thrown away (a mouse moved without pause):
// the bound ends the handler all the same.
constexpr int kMostInputDropped = 4096;

struct MessageRange {
    UINT first;
    UINT last;
};

// Keys and characters, mouse messages over client areas, mouse messages
// over frames and captions (a click on the close box is input too), and the
// window commands that a window manager's frame posts instead (its close
// box, or Alt+F4 caught by it, arrive as WM_SYSCOMMAND SC_CLOSE).
constexpr MessageRange kInput[] = {
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {WM_SYSCOMMAND, WM_SYSCOMMAND},
};

void DropQueuedInput() {
    MSG message;
    for (const MessageRange& range : kInput) {
        for (int i = 0; i < kMostInputDropped && PeekMessageW(&message, nullptr, range.first, range.last, PM_REMOVE);
             ++i) {
        }
    }
}

bool AnyMouseButtonDown() {
    for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2}) {
        if (GetKeyState(button) < 0) return true;
    }
    return false;
}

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

BusyScope::~BusyScope() {
    DropQueuedInput();
    // The key state now counts the dropped messages: a capture held with no
    // button down waits for a release that will never come.
    if (GetCapture() != nullptr && !AnyMouseButtonDown()) ReleaseCapture();
    if (!waitCursorShown) return;
    SetCursor(cursorBefore);
    waitCursorShown = false;
}
