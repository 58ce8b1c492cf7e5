// What a POSIX file mode or a directory entry's type says a name is.
#pragma once

#include <sys/stat.h>

#include "os/files.h"

namespace os {

inline FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::kRegular;
    if (S_ISDIR(mode))
        return FileKind::kDirectory;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::kDevice;
    return S_ISFIFO(mode) ? FileKind::kFifo : FileKind::kOther;
}

}  // namespace os
