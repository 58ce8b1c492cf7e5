// What OpenForReading leaves to each platform, in its files.cpp: the stream
// over an open handle, and the system's failure for a refused kind.
#pragma once

#include <cstdio>

#include "os/files.h"
#include "os/types.h"

namespace os {

// The C library's buffered "rb" stream over `file`, which then owns it; null
// when none can be made, the file closed.
std::FILE* StreamFromHandle(FileHandle file);

// Leaves the failure that LastFailureText() words for a name that opened as
// `kind`, a kind that is not read.
void SetRefusedKindFailure(FileKind kind);

}  // namespace os
