// Stand-ins for the user at the builder's save and open dialogs and at the
// folder browser: each answers with what the test set, or cancels.
#pragma once

#include <string>
#include <vector>

#include "os/win32/windows_api.h"

#include <shlobj.h>

// Puts the stand-ins in place of the platform's dialogs; all cancel until told otherwise.
void InstallChooserStubs();

void AnswerSaveDialog(const std::wstring& path);  // empty: cancel
// The multi-select answer: the directory, then the names.
void AnswerOpenFilesDialog(const std::wstring& directory, const std::vector<std::wstring>& names);
void CancelOpenFilesDialog();
void AnswerFolderBrowser(const std::wstring& directory);  // empty: cancel

// What the folder browser was last asked with.
struct FolderBrowserRequest {
    int calls = 0;
    HWND owner = nullptr;
    PCIDLIST_ABSOLUTE root = nullptr;
    bool hasDisplayNameBuffer = false;
    std::wstring title;
    UINT flags = 0;
    BFFCALLBACK callback = nullptr;
    LPARAM callbackParameter = 0;
};
const FolderBrowserRequest& LastFolderBrowserRequest();

// The owner windows that the save and open dialogs were asked with, in turn.
const std::vector<HWND>& SaveAndOpenDialogOwners();
