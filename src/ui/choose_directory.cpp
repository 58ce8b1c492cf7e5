#include "ui/choose_directory.h"

namespace {

FolderBrowserFunction folderBrowser = &SHBrowseForFolderW;

// The shell's browser needs COM on the calling thread.
class ComForThisCall {
public:
    ComForThisCall() : initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;
    ~ComForThisCall() {
        if (initialised) CoUninitialize();
    }

private:
    bool initialised;
};

}  // namespace

void SetFolderBrowser(FolderBrowserFunction browser) {
    folderBrowser = browser;
}

bool ChooseDirectory(HWND owner, Str& directory) {
    wchar_t path[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = path;
    browse.lpszTitle = L"Select Directory";
    browse.ulFlags = BIF_VALIDATE;
    ComForThisCall com;
    PIDLIST_ABSOLUTE item = folderBrowser(&browse);
    if (item == nullptr) return false;
    // A virtual folder has no path. Its display name, left in the buffer,
    // would be taken as a directory relative to the current one: give the
    // builder an empty text instead, which it refuses.
    if (!SHGetPathFromIDListW(item, path)) path[0] = L'\0';
    directory = path;
    CoTaskMemFree(item);
    return true;
}
