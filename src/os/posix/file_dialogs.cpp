// The native build has no file dialogs: its callers name their files on the
// command line, and tests put their own choosers in place.
#include "os/file_dialogs.h"
#include "os/types.h"

namespace os {

OpenFilesAnswer ChooseImageFiles(WindowHandle, int, ChosenFiles&) {
    return OpenFilesAnswer::kCancelled;
}

bool ChoosePackFile(WindowHandle, std::wstring&) {
    return false;
}

}  // namespace os
