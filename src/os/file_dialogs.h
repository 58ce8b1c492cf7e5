// The file choosers of the build: the images to convert, in the platform's
// multi-select open dialog, and the pack to write, in its save dialog. Each
// starts in the current directory and belongs to the pop-up of the program's
// window that was active last. Natively there are no dialogs: they cancel.
#pragma once

#include <string>
#include <vector>

#include "os/types.h"

namespace os {

#ifdef _WIN32
// The window that a chooser opened for `window`'s program belongs to: the
// pop-up of `window` that was active last (a modal dialog running over it),
// or `window` itself. A chooser owned by a window that another modal dialog
// disabled would enable that window again when it closes. Null stays null.
// The choosers below apply it; the window's own choosers do too.
WindowHandle ActivePopupOf(WindowHandle window);
#endif

// What the user chose in the open dialog: one folder and the bare names of
// the files in it, in the dialog's order.
struct ChosenFiles {
    std::wstring directory;
    std::vector<std::wstring> names;
};

enum class OpenFilesAnswer {
    kChosen,
    kCancelled,       // or failed for any other reason
    kBufferTooSmall,  // the chosen names did not fit into the dialog's buffer
};

// The open dialog, titled "Открыть", showing every file, with room for
// `mostNames` names of ordinary length behind the folder. On kChosen
// `chosen` holds the folder and the names; one file chosen is its folder and
// its name, split at the last separator (a path without one is all folder
// and no name). On any other answer `chosen` is untouched.
OpenFilesAnswer ChooseImageFiles(WindowHandle window, int mostNames, ChosenFiles& chosen);

// The save dialog, titled "Сохранить", showing "*.res" files: a new name in
// an existing folder, or an existing file, is accepted; a folder that does
// not exist is refused in the dialog. Any path the system takes can be
// chosen. True with the chosen full path in `path`; false, `path` untouched,
// on cancel or failure.
bool ChoosePackFile(WindowHandle window, std::wstring& path);

using ImageFilesChooser = decltype(&ChooseImageFiles);
using PackFileChooser = decltype(&ChoosePackFile);

}  // namespace os
