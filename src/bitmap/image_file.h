// The file an image reader reads, opened as the readers refuse what they
// cannot open.
#pragma once

#include "base/file_bytes.h"
#include "bitmap/bitmap_findings.h"
#include "os/files.h"

// Opens `path`, which a directory listing found to be `listed` (kUnknown
// where no listing told), into `file`. False, with `findings` cleared but
// for kCannotOpen and what the name is instead or the system's reason, when
// it is no regular file or cannot be opened.
bool OpenImageFile(const wchar_t* path, os::FileKind listed, FileBytes& file, BitmapFindings& findings);
