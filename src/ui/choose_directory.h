// Asks the user for a directory with the shell's folder browser.
#pragma once

#include "base/str.h"
#include "os/win32/windows_api.h"

#include <shlobj.h>

// The shell's SHBrowseForFolderW, or what a test puts in its place.
using FolderBrowserFunction = PIDLIST_ABSOLUTE(WINAPI*)(LPBROWSEINFOW);
void SetFolderBrowser(FolderBrowserFunction browser);

// The older browser from the desktop, owned by `owner` (which it disables
// while it is open), with no edit box and any item selectable; the chosen
// item's file-system path, however long, goes to `directory` (empty for an
// item that has none). False, with `directory` untouched, when the user cancelled.
bool ChooseDirectory(HWND owner, Str& directory);
