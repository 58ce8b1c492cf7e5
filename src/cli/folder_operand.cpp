#include "cli/folder_operand.h"

#include "os/types.h"

std::wstring FolderOperand(const std::wstring& folder) {
    std::wstring trimmed = folder;
    // A separator right behind a drive's colon, or one that is all that is
    // left, is the root's own.
    while (trimmed.size() > 1 && trimmed.back() == os::kPathSeparator &&
           trimmed[trimmed.size() - 2] != L':')
        trimmed.pop_back();
    return trimmed;
}
