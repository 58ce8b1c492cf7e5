#include "message_box_answerer.h"

namespace {

constexpr int kMessageBoxTextId = 0xFFFF;  // the text of a message box

}  // namespace

MessageBoxAnswerer* MessageBoxAnswerer::current = nullptr;

MessageBoxAnswerer::MessageBoxAnswerer() {
    current = this;
    hook = SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId());
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    UnhookWindowsHookEx(hook);
    current = nullptr;
}

LRESULT CALLBACK MessageBoxAnswerer::OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    auto window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && GetDlgItem(window, kMessageBoxTextId) != nullptr) {
        wchar_t text[256] = {};
        GetDlgItemTextW(window, kMessageBoxTextId, text, 256);
        HWND owner = GetWindow(window, GW_OWNER);
        current->seen.push_back({text, owner, owner != nullptr && IsWindowEnabled(owner) != FALSE});
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return CallNextHookEx(current->hook, code, wParam, lParam);
}
