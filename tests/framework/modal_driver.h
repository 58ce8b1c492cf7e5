// Drives modal dialogs from inside their own loops: each step runs from a
// thread timer, which fires only once the loop has handled every message
// queued before it, so a step sees what the previous one posted.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "os/win32/windows_api.h"

class CDialog;

using DialogStep = std::function<void(HWND dialog)>;

// Runs `dialog` modally and its steps in turn inside its loop, then cancels
// the dialog if it is still open. Returns what DoModal returned.
INT_PTR RunModal(CDialog& dialog, std::initializer_list<DialogStep> steps);

// Sends `message` to `window` (a BM_CLICK to a button, a WM_SYSCOMMAND) and
// runs `step` inside the modal loop of the window called `caption` that it
// opens; that window is cancelled afterwards if still open. False when no
// such window came up.
bool SendIntoDialog(HWND window, UINT message, WPARAM wParam, const wchar_t* caption,
                    const DialogStep& step);
bool ClickIntoDialog(HWND button, const wchar_t* caption, const DialogStep& step);
// The same for whatever visible window of this thread the click brings up
// first, whatever its caption or owner.
bool ClickIntoNewWindow(HWND button, const DialogStep& step);

// A visible top-level window of this thread with that caption, or none.
HWND FindThreadWindow(const wchar_t* caption);
int CountVisibleThreadWindows();
std::vector<HWND> VisibleThreadWindows();
