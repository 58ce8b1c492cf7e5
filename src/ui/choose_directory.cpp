#include "ui/choose_directory.h"

#include <memory>
#include <string>

#include <shlwapi.h>

#include "os/types.h"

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

// The item's file-system path, however long (a folder deeper than the
// classic 260 characters comes back whole); empty when it has none. Some
// shells (Wine's) cut the path at the classic length whatever the room: a
// path of that length is built again from the parent's path and the item's
// own name in its parent, which are one and the same path where nothing was cut.
std::wstring PathOfItem(PCIDLIST_ABSOLUTE item) {
    const std::unique_ptr<wchar_t[]> buffer(new wchar_t[os::kLongPathChars]());
    if (!SHGetPathFromIDListEx(item, buffer.get(), os::kLongPathChars, GPFIDL_DEFAULT)) return {};
    std::wstring path = buffer.get();
    if (path.size() < MAX_PATH - 1) return path;
    IShellFolder* parent = nullptr;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) return path;
    STRRET name;
    wchar_t* nameText = nullptr;
    const bool named = SUCCEEDED(parent->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &name)) &&
                       SUCCEEDED(StrRetToStrW(&name, child, &nameText));
    parent->Release();
    if (!named) return path;
    if (PIDLIST_ABSOLUTE parentItem = ILCloneFull(item)) {
        ILRemoveLastID(parentItem);
        std::wstring parentPath = PathOfItem(parentItem);
        CoTaskMemFree(parentItem);
        if (!parentPath.empty()) {
            if (parentPath.back() != L'\\') parentPath += L'\\';
            path = parentPath + nameText;
        }
    }
    CoTaskMemFree(nameText);
    return path;
}

}  // namespace

void SetFolderBrowser(FolderBrowserFunction browser) {
    folderBrowser = browser;
}

bool ChooseDirectory(HWND owner, Str& directory) {
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = L"Select Directory";
    browse.ulFlags = BIF_VALIDATE;
    ComForThisCall com;
    PIDLIST_ABSOLUTE item = folderBrowser(&browse);
    if (item == nullptr) return false;
    // A virtual folder has no path: the builder gets an empty text, which it
    // refuses (its display name would be taken relative to the current one).
    const std::wstring path = PathOfItem(item);
    directory = Str(path.c_str(), static_cast<int>(path.size()));
    CoTaskMemFree(item);
    return true;
}
