// Failure reasons through Win32: the thread's last error as the system words
// it.
#include "os/reasons.h"
#include "os/text.h"
#include "os/win32/windows_api.h"

namespace os {

std::string FailureText(Failure failure) {
    const DWORD error = static_cast<DWORD>(failure);
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return ToUtf8(message.c_str());
}

Failure LastFailure() {
    return GetLastError();
}

// Lets a caller put back a reason that later system calls have overwritten.
void RestoreFailure(Failure failure) {
    SetLastError(static_cast<DWORD>(failure));
}

}  // namespace os
