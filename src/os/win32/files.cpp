#include <algorithm>
#include <cstdint>

#include "os/files.h"
#include "os/types.h"
#include "os/win32/windows_api.h"

namespace os {

const wchar_t* const kErrorLogPath = L"\\error.log";

namespace {

FileHandle FromWin32(HANDLE file) {
    return file == INVALID_HANDLE_VALUE ? kNoFile : static_cast<FileHandle>(file);
}

}  // namespace

FileHandle OpenForAppend(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kNoFile;
    // Writing from the start would overwrite earlier lines, so a file that
    // cannot be positioned at its end is not used.
    if (SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR) {
        CloseHandle(file);
        return kNoFile;
    }
    return static_cast<FileHandle>(file);
}

FileHandle CreateForWriting(const wchar_t* path) {
    return FromWin32(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Opened for deletion too, which lets the handle carry the delete
// disposition (temporary_file.cpp), and shared for deletion alone.
FileHandle CreateNewFile(const wchar_t* path, const wchar_t*, bool& nameTaken) {
    const HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    nameTaken = file == INVALID_HANDLE_VALUE &&
                (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
    return FromWin32(file);
}

bool WriteBytes(FileHandle file, const void* bytes, std::size_t count) {
    // WriteFile takes a 32-bit count, so larger blocks go in pieces.
    constexpr std::size_t kLargestPiece = 1u << 30;
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(count, kLargestPiece));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(file), next, piece, &written, nullptr) ||
            written != piece)
            return false;
        next += piece;
        count -= piece;
    }
    return true;
}

bool WriteBytesAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count) {
    constexpr std::size_t kLargestPiece = 1u << 30;
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(count, kLargestPiece));
        // On a handle opened for synchronous writing the offset places the
        // write and the call returns once it is done.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(file), next, piece, &written, &at) || written != piece)
            return false;
        next += piece;
        offset += piece;
        count -= piece;
    }
    return true;
}

// Windows writes a file's cache back on its own soon enough; its only
// request to the disk (FlushFileBuffers) waits for the whole file.
bool SetFileLength(FileHandle file, std::uint64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return SetFileInformationByHandle(static_cast<HANDLE>(file), FileEndOfFileInfo, &end, sizeof end) != FALSE;
}

// MOVEFILE_WRITE_THROUGH waits for the move alone: a rename on one volume
// leaves the file's data to the cache, so they are flushed before.
bool FlushToDisk(FileHandle file) {
    return FlushFileBuffers(static_cast<HANDLE>(file)) != FALSE;
}

bool CloseFile(FileHandle file) {
    return file == kNoFile || CloseHandle(static_cast<HANDLE>(file)) != FALSE;
}

bool RemoveFile(const wchar_t* path) {
    return DeleteFileW(path) != FALSE;
}

// Links on Windows are rare and need privileges to make; the name is
// written as it is.
std::wstring ResolveLinks(const wchar_t* path) {
    return path;
}

// Written through even when a sync of the file system is to follow: that
// sync cannot reach a volume without administrator rights.
bool MoveFileOver(const wchar_t* from, const wchar_t* to, MoveSync) {
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to, MoveSync) {
    return MoveFileExW(from, to, MOVEFILE_WRITE_THROUGH) != FALSE;
}

// FlushFileBuffers on a volume handle (\\.\C:) needs administrator rights,
// which a user running the tool need not have: each file is flushed before
// it is closed instead, and that is also what Wine turns into fsync.
bool FlushBeforeFileSystemSync(FileHandle file) {
    return FlushToDisk(file);
}

bool SyncFileSystemOf(const wchar_t*, Failure&) {
    return true;
}

namespace {

// Opened for its attributes alone, never for reading: a device such as COM1
// is not waited on. Directories open too.
HANDLE OpenToInspect(const wchar_t* path) {
    return CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileKind KindOfType(DWORD type) {
    switch (type) {
    case FILE_TYPE_DISK: return FileKind::kRegular;
    case FILE_TYPE_CHAR: return FileKind::kDevice;
    case FILE_TYPE_PIPE: return FileKind::kFifo;
    default: return FileKind::kOther;
    }
}

}  // namespace

WriteTarget InspectWriteTarget(const wchar_t* path, bool, FileKind& kind) {
    kind = FileKind::kUnknown;
    const HANDLE file = OpenToInspect(path);
    if (file == INVALID_HANDLE_VALUE)
        return WriteTarget::kAbsent;
    kind = KindOfType(GetFileType(file));
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = kind == FileKind::kRegular && GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (kind != FileKind::kRegular)
        return WriteTarget::kNotRegular;
    if (!known)
        return WriteTarget::kAbsent;
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        kind = FileKind::kDirectory;
        return WriteTarget::kAbsent;
    }
    return (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? WriteTarget::kReadOnly
                                                                    : WriteTarget::kWritable;
}

bool SameFile(const wchar_t* first, const wchar_t* second) {
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    const auto identify = [](const wchar_t* path, BY_HANDLE_FILE_INFORMATION& information) {
        const HANDLE file = OpenToInspect(path);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        const bool known = GetFileType(file) == FILE_TYPE_DISK &&
                           GetFileInformationByHandle(file, &information) != FALSE;
        CloseHandle(file);
        return known;
    };
    return identify(first, one) && identify(second, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// Opened for reading, shared for reading and writing. A device named like a
// bitmap (COM1.bmp, AUX.bmp, NUL.bmp) opens the device: it is refused before
// any read could wait on it.
FileHandle OpenRegularFile(const wchar_t* path, LookFirst look, FileKind& kind, std::uint64_t& size,
                           Failure& failure) {
    kind = FileKind::kUnknown;
    if (look == LookFirst::kYes) {
        const DWORD attributes = GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            failure = GetLastError();
            return kNoFile;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            kind = FileKind::kDirectory;
            return kNoFile;
        }
    }
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure = GetLastError();
        return kNoFile;
    }
    // A name such as COM1 opens a device, which a read would wait on.
    kind = KindOfType(GetFileType(file));
    LARGE_INTEGER bytes{};
    if (kind != FileKind::kRegular || !GetFileSizeEx(file, &bytes)) {
        failure = GetLastError();
        CloseHandle(file);
        if (kind == FileKind::kRegular)
            kind = FileKind::kUnknown;
        return kNoFile;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return static_cast<FileHandle>(file);
}

long long ReadBytesAt(FileHandle file, std::uint64_t offset, void* bytes, std::size_t count, Failure& failure) {
    // ReadFile takes a 32-bit count, so larger reads go in pieces.
    constexpr std::size_t kLargestPiece = 1u << 30;
    auto* next = static_cast<char*>(bytes);
    std::size_t got = 0;
    while (got < count) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + got);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        const DWORD piece = static_cast<DWORD>(std::min(count - got, kLargestPiece));
        DWORD read = 0;
        if (!ReadFile(static_cast<HANDLE>(file), next + got, piece, &read, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            failure = GetLastError();
            return -1;
        }
        if (read == 0)
            break;
        got += read;
    }
    return static_cast<long long>(got);
}

}  // namespace os
