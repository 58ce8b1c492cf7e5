// The delete disposition is set on the handle as soon as the file exists and
// cleared just before the move, so the file goes with its handle, however
// the process ends (TerminateProcess, a killed Wine process): the system,
// not the program, closes that handle. The handle stays open through the
// move (it shares deletion, which a move needs), so a remover, which asks to
// share nothing, cannot open the file before it has its final name.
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

}  // namespace

bool CreateTemporaryFile(const wchar_t* target, const std::function<std::wstring(int)>& nameFor,
                         int attempts, TemporaryFile& file, Failure& failure) {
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
        failure = GetLastError();
        if (handle != kNoFile) {
            CloseFile(handle);
            DeleteFileW(name.c_str());
            return false;
        }
        if (!nameTaken)
            return false;
    }
    return false;
}

bool PlaceTemporaryFile(TemporaryFile& file, const wchar_t* to, bool replace, MoveSync when, Failure& failure) {
    const NameChange change;
    const bool kept = DeleteOnClose(file.handle, false);
    const bool moved = kept && (replace ? MoveFileOver : MoveFileNoReplace)(file.name.c_str(), to, when);
    if (!moved)
        failure = GetLastError();
    // The data were flushed through the handle before: its close loses
    // nothing, and what the move gave up goes with it.
    const bool goesWithHandle = moved || !kept || DeleteOnClose(file.handle, true);
    CloseFile(file.handle);
    if (!goesWithHandle)
        DeleteFileW(file.name.c_str());
    file = TemporaryFile{};
    return moved;
}

bool RemoveAbandonedFile(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool removed =
        GetFileInformationByHandle(file, &information) &&
        !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        DeleteOnClose(file, true);
    CloseHandle(file);
    return removed;
}

void DiscardTemporaryFile(TemporaryFile& file) {
    CloseFile(file.handle);
    file = TemporaryFile{};
}

}  // namespace os
