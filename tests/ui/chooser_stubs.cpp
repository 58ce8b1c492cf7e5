#include "chooser_stubs.h"

#include <cwchar>

#include "os/file_dialogs.h"
#include "pack/resource_builder.h"
#include "ui/choose_directory.h"

#include <shlwapi.h>

namespace {

std::wstring savePath;
bool openFilesAnswers = false;
os::ChosenFiles openFilesResult;
std::wstring folder;
FolderBrowserRequest folderRequest;
std::vector<HWND> chooserOwners;

// Each records the window the real chooser would belong to: the active
// pop-up of the window it is handed.
bool StandInSaveDialog(os::WindowHandle window, std::wstring& path) {
    chooserOwners.push_back(static_cast<HWND>(os::ActivePopupOf(window)));
    // The owner is noted before the cancel check, so cancelled dialogs appear in the list too. On
    // cancel the caller's path stays untouched.
    if (savePath.empty()) return false;
    path = savePath;
    return true;
}

os::OpenFilesAnswer StandInOpenFilesDialog(os::WindowHandle window, int, os::ChosenFiles& chosen) {
    chooserOwners.push_back(static_cast<HWND>(os::ActivePopupOf(window)));
    if (!openFilesAnswers) return os::OpenFilesAnswer::kCancelled;
    chosen = openFilesResult;
    return os::OpenFilesAnswer::kChosen;
}

// The item the browser's tree gives for `path`: the shell parses a folder's
// path up to the classic length only, so a longer one is its parent's item
// and the child that the parent lists under the last name, as the tree finds it.
PIDLIST_ABSOLUTE ItemOfFolder(const std::wstring& path) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (SUCCEEDED(SHParseDisplayName(path.c_str(), nullptr, &item, 0, nullptr))) return item;
    const std::size_t separator = path.rfind(L'\\');
    if (separator == std::wstring::npos) return nullptr;
    // Each round strips one name: C:\a\b looks for b among the children of C:\a. The recursion
    // ends at the first ancestor that the shell can parse, or with null when no backslash is left.
    PIDLIST_ABSOLUTE parent = ItemOfFolder(path.substr(0, separator));
    const std::wstring name = path.substr(separator + 1);
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    IEnumIDList* children = nullptr;
    // A null parent or a failed call skips the search. The pointers start as null, so the cleanup
    // below releases only what was obtained.
    if (parent != nullptr && SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
        SUCCEEDED(desktop->BindToObject(parent, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))) &&
        folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &children) == S_OK) {
        PITEMID_CHILD child = nullptr;
        while (item == nullptr && children->Next(1, &child, nullptr) == S_OK) {
            STRRET text;
            wchar_t childName[MAX_PATH] = {};
            if (SUCCEEDED(folder->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &text)) &&
                SUCCEEDED(StrRetToBufW(&text, child, childName, MAX_PATH)) && _wcsicmp(childName, name.c_str()) == 0) {
                // ILCombine allocates a new list, so the child and the parent are still freed
                // separately. A non-null item also ends the loop.
                item = ILCombine(parent, child);
            }
            CoTaskMemFree(child);
        }
        children->Release();
    }
    if (folder != nullptr) folder->Release();
    if (desktop != nullptr) desktop->Release();
    CoTaskMemFree(parent);
    return item;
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
    return ItemOfFolder(folder);
}

}  // namespace

void InstallChooserStubs() {
    AnswerSaveDialog(L"");
    CancelOpenFilesDialog();
    AnswerFolderBrowser(L"");
    folderRequest = FolderBrowserRequest{};
    chooserOwners.clear();
    theBuilder.SetPackFileChooser(&StandInSaveDialog);
    theBuilder.SetImageFilesChooser(&StandInOpenFilesDialog);
    SetFolderBrowser(&StandInFolderBrowser);
}

void AnswerSaveDialog(const std::wstring& path) {
    savePath = path;
}

void AnswerOpenFilesDialog(const std::wstring& directory, const std::vector<std::wstring>& names) {
    openFilesAnswers = true;
    openFilesResult = {directory, names};
}

void CancelOpenFilesDialog() {
    // The stored files stay but are ignored while the flag is false.
    openFilesAnswers = false;
}

void AnswerFolderBrowser(const std::wstring& directory) {
    folder = directory;
}

const FolderBrowserRequest& LastFolderBrowserRequest() {
    // This refers to the live record, which the next browser call overwrites; copy it to compare
    // two calls.
    return folderRequest;
}

const std::vector<HWND>& SaveAndOpenDialogOwners() {
    return chooserOwners;
}
