// The native build has no file dialogs: its callers name their files on the
// command line, and tests put their own choosers in place.
#include "os/types.h"
#include "os/ui.h"

namespace os {

WindowHandle ActivePopupOf(WindowHandle window) {
    return window;
}

bool ShowSaveDialog(WindowHandle, const wchar_t*, const wchar_t*, const wchar_t*, wchar_t*, int) {
    return false;
}

OpenFilesAnswer ShowOpenFilesDialog(WindowHandle, const wchar_t*, const wchar_t*, const wchar_t*,
                                    wchar_t*, int, int*) {
    return OpenFilesAnswer::kCancelled;
}

}  // namespace os
