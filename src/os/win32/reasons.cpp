// Failure reasons through Win32, and whether a directory can be listed (with
// the reason when not); the reason is the thread's last error as the system
// words it.
#include "os/directories.h"
#include "os/reasons.h"
#include "os/text.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

// The system allocates the text, so it is copied before LocalFree releases it. A code without a
// message becomes "error " and its number.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    // System messages usually end in a full stop and a line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return ToUtf8(message.c_str());
}

}  // namespace

// Call it before any other Win32 call on this thread, which could replace the error.
std::string LastFailureText() {
    return ErrorText(GetLastError());
}

Failure LastFailure() {
    return GetLastError();
}

// Puts back a value taken by LastFailure(), so that calls made in between do not change what
// LastFailureText() reports.
void RestoreFailure(Failure failure) {
    SetLastError(static_cast<DWORD>(failure));
}

bool CanListDirectory(const wchar_t* directory, std::string& reason) {
    const DWORD attributes = GetFileAttributesW(directory);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = LastFailureText();
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // The attribute query succeeded, so the last error says nothing about this case and the
        // code is named directly.
        reason = ErrorText(ERROR_DIRECTORY);
        return false;
    }
    // Attributes can be readable where listing is denied, so only starting a search gives the
    // answer.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((std::wstring(directory) + kPathSeparator + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        reason = LastFailureText();
        return false;
    }
    FindClose(search);
    return true;
}

}  // namespace os
