// The file that is written whole before it replaces another, made so that no
// way the process can end leaves it behind, or else that a later run can
// tell it was left. Natively it has no name while it is written (O_TMPFILE)
// where the file system allows, and is named only for the move, with the
// terminating signals held off; elsewhere it carries a temporary name,
// removed by a signal that ends the process. On Windows the system is told
// to delete it when its handle closes, which a killed process does too, and
// that is undone only for the move. A process killed (SIGKILL, a power cut
// aside) while the file has a name leaves it; its writer held it until then
// (natively a shared flock, on Windows its handle, which shares no writing),
// so a file of that name that nobody holds was left.
#pragma once

#include <functional>
#include <string>

#include "os/files.h"
#include "os/reasons.h"
#include "os/types.h"

namespace os {

struct TemporaryFile {
    FileHandle handle = kNoFile;
    std::wstring name;   // the name it carries, or is to take for the move
    bool named = false;  // natively false while it has no name at all
    int removal = -1;    // its place among the files a signal removes
};

// Creates the file that is to replace `target`, beside it, to carry the
// first of `nameFor(0)` … `nameFor(attempts - 1)` that nothing carries
// (nothing found at a name is ever touched). Natively it takes the
// permission bits of `target` when that is a regular file. False, with the
// system's reason in `failure` ("File exists" when every name is in use),
// when it cannot be created.
bool CreateTemporaryFile(const wchar_t* target, const std::function<std::wstring(int)>& nameFor,
                         int attempts, TemporaryFile& file, Failure& failure);

// Closes the written file and gives it the name `to`: over whatever file
// carries it (`replace`), or only when nothing does. The data are the
// caller's to flush first. False, with the file gone, `to` as it was and
// the system's reason in `failure`, when that fails.
bool PlaceTemporaryFile(TemporaryFile& file, const wchar_t* to, bool replace, MoveSync when, Failure& failure);

// Closes the file and removes it.
void DiscardTemporaryFile(TemporaryFile& file);

// Removes the regular file `path` when no writer holds it (see above): one
// that a writer left when it was killed. False, and the file untouched,
// when one does, or it is gone or no regular file. A process id in its name
// would prove nothing: ids are reused, and a shared folder has other
// machines' writers.
bool RemoveAbandonedFile(const wchar_t* path);

}  // namespace os
