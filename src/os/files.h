// Files by wide path: opened, created, written, flushed, moved and removed
// through the platform's own calls, read at offsets without waiting on what
// is no regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/reasons.h"
#include "os/types.h"

namespace os {

// Opens for appending, creating the file when missing, shared for reading and
// writing, positioned at the end. kNoFile when it cannot be opened.
FileHandle OpenForAppend(const wchar_t* path);

// Creates (or truncates) a file for writing with no sharing while it is open.
// kNoFile when it cannot be created.
FileHandle CreateForWriting(const wchar_t* path);

// Creates `path` for writing (and reading back what was written) only when
// nothing carries the name yet, not even a link (which is never followed),
// shared with nothing but its own removal while it is open.
// Natively the new file takes the permission bits of `permissionsOf` when
// that names a regular file (not a link), else those of any new file; on
// Windows it takes the access its directory passes on. kNoFile when it
// cannot be created; `nameTaken` then tells whether the name was in use.
FileHandle CreateNewFile(const wchar_t* path, const wchar_t* permissionsOf, bool& nameTaken);

// Writes all bytes; false on any failure or short write.
bool WriteBytes(FileHandle file, const void* bytes, std::size_t count);

// Writes all bytes at `offset` from the file's start, wherever earlier
// writes left off; false on any failure or short write.
bool WriteBytesAt(FileHandle file, std::uint64_t offset, const void* bytes, std::size_t count);

// Cuts the file to `length` bytes (or extends it with zeros); false on a
// failure.
bool SetFileLength(FileHandle file, std::uint64_t length);

// Makes what was written through `file` reach the disk; false when the
// system reports that it could not.
bool FlushToDisk(FileHandle file);

// Closes the handle (kNoFile is ignored); false when the system reports a
// failure, which for a file written through may mean lost data.
bool CloseFile(FileHandle file);

bool RemoveFile(const wchar_t* path);

// The file that a write to `path` reaches: `path` itself, or, when it is a
// symbolic link, the file at the end of its links (which need not exist).
std::wstring ResolveLinks(const wchar_t* path);

// Whether a move waits for its new name to reach the disk (kNow), or leaves
// that to one SyncFileSystemOf once a whole run of files is written.
enum class MoveSync { kNow, kLater };

// Moves `from` over `to`, replacing `to` when it exists; the new name
// reaches the disk when the directory lets itself be synced. The moved
// file's data are the caller's to flush first (FlushToDisk).
bool MoveFileOver(const wchar_t* from, const wchar_t* to, MoveSync when = MoveSync::kNow);

// Moves `from` to `to` only when no file carries the name `to`, as durably;
// false (the reason: the name is taken) when one does.
bool MoveFileNoReplace(const wchar_t* from, const wchar_t* to, MoveSync when = MoveSync::kNow);

// For many files written in a row: what each needs before it is closed
// (FlushBeforeFileSystemSync) and then one SyncFileSystemOf(a directory that
// holds them) once all are moved into place, instead of a flush of each file
// and of its directory. Natively the first does nothing and the second is
// syncfs(2) of the directory's file system. On Windows flushing a whole
// volume needs administrator rights, so each file is flushed itself
// (FlushFileBuffers) and each move written through, and the second has
// nothing left to do. False when the system reports a failure (the second
// sets `failure` to the system's reason).
bool FlushBeforeFileSystemSync(FileHandle file);
bool SyncFileSystemOf(const wchar_t* directory, Failure& failure);

// What a name given to be read turned out to be.
enum class FileKind { kUnknown, kRegular, kDirectory, kDevice, kFifo, kOther };

// What a write that replaces `path` meets there. kAbsent covers a name that
// nothing carries, a link that is not followed, a directory (whose move
// fails by itself) and a name that cannot be looked at (whose write then
// fails with the system's reason). kReadOnly is a regular file with no write
// permission at all natively, or the read-only attribute on Windows; such a
// file is not to be replaced, whoever runs. kNotRegular is a device, a FIFO
// or the like (`kind` says which): writing there would replace a node that
// others use by a file.
enum class WriteTarget { kAbsent, kWritable, kReadOnly, kNotRegular };
WriteTarget InspectWriteTarget(const wchar_t* path, bool followLinks, FileKind& kind);

// Whether `first` and `second` both exist and are one file, however they are
// spelled: the same device and inode natively, the same volume and file
// index on Windows. Links are followed.
bool SameFile(const wchar_t* first, const wchar_t* second);

// Whether OpenRegularFile looks at what the name is before it opens it
// (kYes), or a directory listing has just found a regular file there (kNo).
enum class LookFirst { kYes, kNo };

// Opens an existing regular file for reading at offsets, never waiting on
// what the name turns out to be (a FIFO, a device), and gives its size; a
// name is looked at first, where asked, so that a device is not even opened.
// kNoFile when it is something else (`kind` says what) or cannot be opened
// (`kind` is kUnknown and `failure` is the system's reason).
FileHandle OpenRegularFile(const wchar_t* path, LookFirst look, FileKind& kind, std::uint64_t& size,
                           Failure& failure);

// Reads `count` bytes at `offset`: the number read, fewer only where the file
// ends, or -1 on a failure (`failure` is the system's reason).
long long ReadBytesAt(FileHandle file, std::uint64_t offset, void* bytes, std::size_t count, Failure& failure);

}  // namespace os
