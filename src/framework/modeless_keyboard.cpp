/*
 * Lets a registered modeless dialog handle its own keys while another dialog's modal loop fetches
 * the messages. The first registration installs a message hook on the thread and the last removal
 * takes it out. In between, MessageFilter offers a message to the registered window it belongs to
 * through IsDialogMessageW.
 */
#include "framework/modeless_keyboard.h"

#include <algorithm>
#include <vector>

namespace {

// One user-interface thread: the program's windows all live on it.
std::vector<HWND> modelessDialogs;
HHOOK filterHook = nullptr;
bool routing = false;

LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && !routing) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        // The message may be for a child control, but the list holds the dialogs themselves.
        HWND root = message->hwnd ? GetAncestor(message->hwnd, GA_ROOT) : nullptr;
        if (root != nullptr &&
            std::find(modelessDialogs.begin(), modelessDialogs.end(), root) != modelessDialogs.end()) {
            // IsDialogMessageW calls the filter again for the same message.
            routing = true;
            BOOL handled = IsDialogMessageW(root, message);
            routing = false;
            // TRUE stops the modal loop from processing the message a second time.
            if (handled) return TRUE;
        }
    }
    return CallNextHookEx(filterHook, code, wParam, lParam);
}

}  // namespace

void RegisterModelessDialog(HWND dialog) {
    if (modelessDialogs.empty()) {
        filterHook = SetWindowsHookExW(WH_MSGFILTER, &MessageFilter, nullptr, GetCurrentThreadId());
    }
    modelessDialogs.push_back(dialog);
}

void UnregisterModelessDialog(HWND dialog) {
    auto found = std::find(modelessDialogs.begin(), modelessDialogs.end(), dialog);
    if (found == modelessDialogs.end()) return;
    modelessDialogs.erase(found);
    if (modelessDialogs.empty() && filterHook != nullptr) {
        UnhookWindowsHookEx(filterHook);
        filterHook = nullptr;
    }
}
