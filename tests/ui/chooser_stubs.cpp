#include "chooser_stubs.h"

#include <cwchar>

#include "pack/resource_builder.h"
#include "ui/choose_directory.h"

namespace {

std::wstring savePath;
bool openFilesAnswers = false;
std::wstring openFilesResult;  // directory and names, each ended by a zero
std::wstring folder;
FolderBrowserRequest folderRequest;
std::vector<HWND> chooserOwners;

bool StandInSaveDialog(os::WindowHandle owner, const wchar_t*, const wchar_t*, const wchar_t*, wchar_t* path,
                       int capacity) {
    chooserOwners.push_back(static_cast<HWND>(owner));
    if (savePath.empty()) return false;
    std::wcsncpy(path, savePath.c_str(), capacity - 1);
    path[capacity - 1] = L'\0';
    return true;
}

os::OpenFilesAnswer StandInOpenFilesDialog(os::WindowHandle owner, const wchar_t*, const wchar_t*,
                                           const wchar_t*, wchar_t* buffer, int capacity,
                                           int* nameOffset) {
    chooserOwners.push_back(static_cast<HWND>(owner));
    if (!openFilesAnswers) return os::OpenFilesAnswer::kCancelled;
    if (static_cast<int>(openFilesResult.size()) + 1 > capacity) return os::OpenFilesAnswer::kBufferTooSmall;
    std::wmemcpy(buffer, openFilesResult.c_str(), openFilesResult.size() + 1);
    *nameOffset = static_cast<int>(openFilesResult.find(L'\0')) + 1;  // behind the directory
    return os::OpenFilesAnswer::kChosen;
}

PIDLIST_ABSOLUTE WINAPI StandInFolderBrowser(LPBROWSEINFOW browse) {
    ++folderRequest.calls;
    folderRequest.owner = browse->hwndOwner;
    folderRequest.root = browse->pidlRoot;
    folderRequest.hasDisplayNameBuffer = browse->pszDisplayName != nullptr;
    folderRequest.title = browse->lpszTitle ? browse->lpszTitle : L"";
    folderRequest.flags = browse->ulFlags;
    folderRequest.callback = browse->lpfn;
    folderRequest.callbackParameter = browse->lParam;
    if (folder.empty()) return nullptr;
    // The browser leaves the chosen item's display name in the buffer.
    std::wcsncpy(browse->pszDisplayName, L"chosen", MAX_PATH);
    return ILCreateFromPathW(folder.c_str());
}

}  // namespace

void InstallChooserStubs() {
    AnswerSaveDialog(L"");
    CancelOpenFilesDialog();
    AnswerFolderBrowser(L"");
    folderRequest = FolderBrowserRequest{};
    chooserOwners.clear();
    theBuilder.SetSaveDialog(&StandInSaveDialog);
    theBuilder.SetOpenFilesDialog(&StandInOpenFilesDialog);
    SetFolderBrowser(&StandInFolderBrowser);
}

void AnswerSaveDialog(const std::wstring& path) {
    savePath = path;
}

void AnswerOpenFilesDialog(const std::wstring& directory, const std::vector<std::wstring>& names) {
    openFilesAnswers = true;
    openFilesResult = directory + L'\0';
    for (const std::wstring& name : names) openFilesResult += name + L'\0';
}

void CancelOpenFilesDialog() {
    openFilesAnswers = false;
}

void AnswerFolderBrowser(const std::wstring& directory) {
    folder = directory;
}

const FolderBrowserRequest& LastFolderBrowserRequest() {
    return folderRequest;
}

const std::vector<HWND>& SaveAndOpenDialogOwners() {
    return chooserOwners;
}
