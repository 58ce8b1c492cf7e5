// The delete disposition is set on the handle as soon as the file exists and
// cleared just before the move, so the file goes with its handle, however
// the process ends (TerminateProcess, a killed Wine process): the system,
// not the program, closes that handle.
#include "os/temporary_file.h"

#include "os/files.h"
#include "os/win32/interrupt_removal.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

bool DeleteOnClose(FileHandle file, bool deleting) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleting ? TRUE : FALSE;
    return SetFileInformationByHandle(static_cast<HANDLE>(file), FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Keeps the reason of the failure that led to the removal.
void Remove(const std::wstring& name) {
    const DWORD reason = GetLastError();
    DeleteFileW(name.c_str());
    SetLastError(reason);
}

}  // namespace

bool CreateTemporaryFile(const wchar_t* target, const std::function<std::wstring(int)>& nameFor,
                         int attempts, TemporaryFile& file) {
    file = TemporaryFile{};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::wstring name = nameFor(attempt);
        bool nameTaken = false;
        const NameChange change;
        const FileHandle handle = CreateNewFile(name.c_str(), target, nameTaken);
        if (handle != kNoFile && DeleteOnClose(handle, true)) {
            file = TemporaryFile{handle, name, true};
            return true;
        }
        if (handle != kNoFile) {
            CloseFile(handle);
            Remove(name);
            return false;
        }
        if (!nameTaken)
            return false;
    }
    return false;
}

bool PlaceTemporaryFile(TemporaryFile& file, const wchar_t* to, bool replace, MoveSync when) {
    const NameChange change;
    const bool kept = DeleteOnClose(file.handle, false);
    // A close that fails may have lost data.
    const bool closed = CloseFile(file.handle) && kept;
    const bool moved = closed && (replace ? MoveFileOver : MoveFileNoReplace)(file.name.c_str(), to, when);
    if (kept && !moved)
        Remove(file.name);
    file = TemporaryFile{};
    return moved;
}

void DiscardTemporaryFile(TemporaryFile& file) {
    const DWORD reason = GetLastError();
    CloseFile(file.handle);
    SetLastError(reason);
    file = TemporaryFile{};
}

}  // namespace os
