// The few windows the seam itself opens: message boxes, the common
// controls and the file dialogs.
#pragma once

#include "os/types.h"

namespace os {

// Registers the common control classes (ICC_WIN95_CLASSES); nothing natively.
void RegisterCommonControls();

// A message box with no owner, the default caption, OK only and no icon.
// Natively the text goes to standard error.
void ShowMessage(const wchar_t* text);

// The window that a chooser opened for `window`'s program belongs to: the
// pop-up of `window` that was active last (a modal dialog running over it),
// or `window` itself. A chooser owned by a window that another modal dialog
// disabled would enable that window again when it closes. Null stays null.
WindowHandle ActivePopupOf(WindowHandle window);

// The longest path, terminating zero included, that the file functions of a
// long-path aware program take.
constexpr int kLongPathChars = 32768;

// The platform's save-file dialog: a new name in an existing folder, or an
// existing file, is accepted; a folder that does not exist is refused in the
// dialog. `filter` holds description/pattern pairs, each zero-terminated,
// with an extra zero at the end. On confirmation the chosen path is copied
// into `path` (room for `capacity` characters, which is the room the dialog
// is given: kLongPathChars takes any path the system takes) and true is
// returned; on cancel or failure `path` is left alone.
// Natively there is no dialog: it returns false.
bool ShowSaveDialog(WindowHandle owner, const wchar_t* title, const wchar_t* initialDirectory,
                    const wchar_t* filter, wchar_t* path, int capacity);

enum class OpenFilesAnswer {
    kChosen,
    kCancelled,       // or failed for any other reason
    kBufferTooSmall,  // the chosen names did not fit into the buffer
};

// The platform's multi-select open-file dialog. On kChosen `buffer`
// (`capacity` characters) holds what the dialog returned and `nameOffset`
// where the first chosen name starts in it: behind the zero that ends the
// directory when several names follow it, behind the last separator of the
// one file's full path otherwise. Natively there is no dialog: it cancels.
OpenFilesAnswer ShowOpenFilesDialog(WindowHandle owner, const wchar_t* title,
                                    const wchar_t* initialDirectory, const wchar_t* filter,
                                    wchar_t* buffer, int capacity, int* nameOffset);

using SaveDialogFunction = decltype(&ShowSaveDialog);
using OpenFilesDialogFunction = decltype(&ShowOpenFilesDialog);

}  // namespace os
