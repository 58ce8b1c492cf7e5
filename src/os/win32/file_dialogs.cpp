// The common file dialogs of the build.
#include "os/file_dialogs.h"

#include <memory>
#include <vector>

#include "os/types.h"
#include "os/win32/windows_api.h"

#include <cderr.h>

namespace os {

namespace {

// Both dialogs start in the current directory.
constexpr wchar_t kCurrentDirectory[] = {L'.', kPathSeparator, L'\0'};
constexpr wchar_t kOpenTitle[] = L"Открыть";
constexpr wchar_t kImageFilter[] = L"Файлы изображений (*.*)\0*.*\0";
constexpr wchar_t kSaveTitle[] = L"Сохранить";
constexpr wchar_t kPackFilter[] = L"Файл ресурса (*.res)\0*.res\0";

// The open dialog's buffer holds a folder of classic length, then names of
// up to 31 characters, each ended by a zero, and a closing zero.
constexpr int kClassicPathChars = 260;
constexpr int kOrdinaryNameChars = 32;

OPENFILENAMEW DescribeDialog(WindowHandle window, const wchar_t* title, const wchar_t* filter,
                             wchar_t* fileName, DWORD fileNameChars, DWORD flags) {
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(ActivePopupOf(window));
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 0;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = fileNameChars;
    dialog.lpstrInitialDir = kCurrentDirectory;
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
    return dialog;
}

// What the dialog left in `buffer` (`capacity` characters, the last one a
// zero): several names follow the folder exactly when a zero ends it right
// before the first name (the extension offset cannot tell: it is 0 for one
// name without an extension too); the string after the folder is always
// taken, the following ones up to the empty string. Otherwise the buffer
// holds one file's full path.
ChosenFiles SplitAnswer(const wchar_t* buffer, int capacity, int nameOffset) {
    ChosenFiles chosen;
    const std::wstring first = buffer;
    if (nameOffset > 0 && nameOffset < capacity && buffer[nameOffset - 1] == L'\0') {
        chosen.directory = first;
        const wchar_t* const end = buffer + capacity;
        const wchar_t* next = buffer + first.size() + 1;
        for (bool firstName = true; next < end && (firstName || *next != L'\0'); firstName = false) {
            chosen.names.emplace_back(next);
            next += chosen.names.back().size() + 1;
        }
        return chosen;
    }
    const std::size_t separator = first.rfind(kPathSeparator);
    if (separator == std::wstring::npos) {
        chosen.directory = first;
        return chosen;
    }
    chosen.directory = first.substr(0, separator);
    chosen.names.push_back(first.substr(separator + 1));
    return chosen;
}

}  // namespace

WindowHandle ActivePopupOf(WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    HWND popup = GetLastActivePopup(static_cast<HWND>(window));
    return popup != nullptr ? popup : window;
}

OpenFilesAnswer ChooseImageFiles(WindowHandle window, int mostNames, ChosenFiles& chosen) {
    const int capacity = kClassicPathChars + mostNames * kOrdinaryNameChars + 1;
    // A few megabytes: on the heap, not the stack.
    const std::unique_ptr<wchar_t[]> buffer(new wchar_t[capacity]());
    OPENFILENAMEW dialog = DescribeDialog(window, kOpenTitle, kImageFilter, buffer.get(),
                                          static_cast<DWORD>(capacity),
                                          OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    if (!GetOpenFileNameW(&dialog)) {
        return CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? OpenFilesAnswer::kBufferTooSmall
                                                              : OpenFilesAnswer::kCancelled;
    }
    buffer[capacity - 1] = L'\0';  // the last string ends inside the buffer
    chosen = SplitAnswer(buffer.get(), capacity, dialog.nFileOffset);
    return OpenFilesAnswer::kChosen;
}

bool ChoosePackFile(WindowHandle window, std::wstring& path) {
    // Room for any path the system takes: a name that does not fit fails the
    // dialog as a cancel would.
    std::vector<wchar_t> fileName(kLongPathChars, L'\0');
    OPENFILENAMEW dialog = DescribeDialog(window, kSaveTitle, kPackFilter, fileName.data(),
                                          kLongPathChars, OFN_EXPLORER | OFN_PATHMUSTEXIST);
    if (!GetSaveFileNameW(&dialog))
        return false;
    fileName.back() = L'\0';
    path = fileName.data();
    return true;
}

}  // namespace os
