#include "modal_driver.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/dialog.h"

namespace {

std::map<UINT_PTR, std::function<void()>> pendingSteps;

void CALLBACK RunPendingStep(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto found = pendingSteps.find(id);
    if (found == pendingSteps.end()) return;
    std::function<void()> step = std::move(found->second);
    pendingSteps.erase(found);
    step();
}

UINT_PTR Schedule(std::function<void()> step) {
    UINT_PTR id = SetTimer(nullptr, 0, 10, &RunPendingStep);
    pendingSteps[id] = std::move(step);
    return id;
}

void Unschedule(UINT_PTR id) {
    KillTimer(nullptr, id);
    pendingSteps.erase(id);
}

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// A dialog that a step ended is hidden until its loop returns: cancelling it
// then would overwrite the result it ended with.
void Cancel(HWND dialog) {
    if (IsWindow(dialog) && IsWindowVisible(dialog))
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

struct StepChain {
    std::vector<DialogStep> steps;
    CDialog* dialog;
    std::size_t next = 0;
    UINT_PTR pending = 0;

    void ScheduleNext() {
        pending = Schedule([this] { RunNext(); });
    }

    void RunNext() {
        HWND window = dialog->GetSafeHwnd();
        if (next == steps.size() || window == nullptr) {
            Cancel(window);
            return;
        }
        steps[next++](window);
        ScheduleNext();
    }
};

}  // namespace

INT_PTR RunModal(CDialog& dialog, std::initializer_list<DialogStep> steps) {
    StepChain chain{steps, &dialog};
    chain.ScheduleNext();
    INT_PTR result = dialog.DoModal();
    Unschedule(chain.pending);  // when a step ended the dialog itself
    return result;
}

namespace {

// Waits, inside the loop of the dialog that a message opened, until the
// dialog is shown; then runs the step and cancels the dialog.
struct OpenedDialogStep {
    HWND sender;
    std::function<HWND()> find;
    const DialogStep& step;
    bool found = false;
    int attemptsLeft = 300;  // 10 ms each
    UINT_PTR pending = 0;

    void Schedule() {
        pending = ::Schedule([this] { Run(); });
    }

    void Run() {
        HWND dialog = find();
        if (dialog == nullptr && --attemptsLeft > 0) {
            Schedule();
            return;
        }
        if (dialog == nullptr) {
            // Some other modal window came up: end it rather than hang.
            HWND root = GetAncestor(sender, GA_ROOT);
            HWND popup = GetLastActivePopup(root);
            if (popup != root) Cancel(popup);
            return;
        }
        found = true;
        step(dialog);
        Cancel(dialog);
    }
};

bool SendIntoWindow(HWND window, UINT message, WPARAM wParam, std::function<HWND()> find,
                    const DialogStep& step) {
    OpenedDialogStep opened{window, std::move(find), step};
    opened.Schedule();
    SendMessageW(window, message, wParam, 0);
    Unschedule(opened.pending);  // when nothing modal ran
    return opened.found;
}

}  // namespace

bool SendIntoDialog(HWND window, UINT message, WPARAM wParam, const wchar_t* caption,
                    const DialogStep& step) {
    return SendIntoWindow(window, message, wParam, [caption] { return FindThreadWindow(caption); }, step);
}

bool ClickIntoDialog(HWND button, const wchar_t* caption, const DialogStep& step) {
    return SendIntoDialog(button, BM_CLICK, 0, caption, step);
}

bool ClickIntoNewWindow(HWND button, const DialogStep& step) {
    const std::vector<HWND> before = VisibleThreadWindows();
    auto find = [before]() -> HWND {
        for (HWND window : VisibleThreadWindows())
            if (std::find(before.begin(), before.end(), window) == before.end()) return window;
        return nullptr;
    };
    return SendIntoWindow(button, BM_CLICK, 0, find, step);
}

namespace {

struct WindowSearch {
    const wchar_t* caption;
    HWND found = nullptr;
    int visible = 0;
};

BOOL CALLBACK VisitThreadWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    if (!IsWindowVisible(window)) return TRUE;
    ++search->visible;
    if (search->caption != nullptr && search->found == nullptr && WindowText(window) == search->caption) {
        search->found = window;
    }
    return TRUE;
}

WindowSearch SearchThreadWindows(const wchar_t* caption) {
    WindowSearch search{caption};
    EnumThreadWindows(GetCurrentThreadId(), &VisitThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search;
}

}  // namespace

std::vector<HWND> VisibleThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) -> BOOL {
            if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FindThreadWindow(const wchar_t* caption) {
    return SearchThreadWindows(caption).found;
}

int CountVisibleThreadWindows() {
    return SearchThreadWindows(nullptr).visible;
}
