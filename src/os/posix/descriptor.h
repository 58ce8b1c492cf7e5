// A FileHandle carries a POSIX descriptor plus one, so that descriptor 0 is
// not mistaken for kNoFile.
#pragma once

#include <cstdint>

#include "os/types.h"

namespace os {

inline FileHandle ToHandle(int descriptor) {
    return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(descriptor) + 1);
}

inline int ToDescriptor(FileHandle file) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(file) - 1);
}

}  // namespace os
