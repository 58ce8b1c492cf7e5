// The common file dialogs.
#include <cwchar>
#include <vector>

#include "os/types.h"
#include "os/ui.h"
#include "os/win32/windows_api.h"

#include <cderr.h>

namespace os {

namespace {

OPENFILENAMEW DescribeDialog(WindowHandle owner, const wchar_t* title,
                             const wchar_t* initialDirectory, const wchar_t* filter,
                             wchar_t* fileName, DWORD fileNameChars, DWORD flags) {
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 0;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = fileNameChars;
    dialog.lpstrInitialDir = initialDirectory;
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
    return dialog;
}

}  // namespace

WindowHandle ActivePopupOf(WindowHandle window) {
    if (window == nullptr)
        return nullptr;
    HWND popup = GetLastActivePopup(static_cast<HWND>(window));
    return popup != nullptr ? popup : window;
}

bool ShowSaveDialog(WindowHandle owner, const wchar_t* title, const wchar_t* initialDirectory,
                    const wchar_t* filter, wchar_t* path, int capacity) {
    // The dialog's own name buffer, as large as the caller's: a name that
    // does not fit fails the dialog as a cancel would.
    std::vector<wchar_t> fileName(static_cast<std::size_t>(capacity), L'\0');
    OPENFILENAMEW dialog = DescribeDialog(owner, title, initialDirectory, filter, fileName.data(),
                                          static_cast<DWORD>(capacity), OFN_EXPLORER | OFN_PATHMUSTEXIST);
    if (!GetSaveFileNameW(&dialog))
        return false;
    std::wmemcpy(path, fileName.data(), fileName.size());
    return true;
}

OpenFilesAnswer ShowOpenFilesDialog(WindowHandle owner, const wchar_t* title,
                                    const wchar_t* initialDirectory, const wchar_t* filter,
                                    wchar_t* buffer, int capacity, int* nameOffset) {
    buffer[0] = L'\0';
    OPENFILENAMEW dialog =
        DescribeDialog(owner, title, initialDirectory, filter, buffer, static_cast<DWORD>(capacity),
                       OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
    if (!GetOpenFileNameW(&dialog)) {
        return CommDlgExtendedError() == FNERR_BUFFERTOOSMALL ? OpenFilesAnswer::kBufferTooSmall
                                                              : OpenFilesAnswer::kCancelled;
    }
    *nameOffset = dialog.nFileOffset;
    return OpenFilesAnswer::kChosen;
}

}  // namespace os
