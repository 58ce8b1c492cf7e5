// The changes that the system reports in one directory, and a file's size
// and time, by which a caller tells a file still being written.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/reasons.h"

namespace os {

enum class FolderWaitResult {
    kChanges,     // `names` holds what changed
    kTimedOut,    // nothing changed in the period
    kFolderGone,  // the directory was removed or renamed: nothing more will come
    kFailed,      // the watch broke; Reason() says why
};

// A watch of the entries of one directory (not of its subdirectories'
// contents): inotify natively, ReadDirectoryChangesW on Windows.
class FolderWatch {
public:
    // Starts watching `directory`; IsWatching() is false when the system
    // refused, Reason() saying why.
    explicit FolderWatch(const wchar_t* directory);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool IsWatching() const;
    // The system's reason for the refusal, or for the last kFailed.
    Failure Reason() const;

    // Waits at most `period` for changes and appends the names of the
    // entries created, written, resized, renamed (both names) or removed; an
    // empty name when the system lost count of them, so that any may have
    // changed.
    FolderWaitResult Wait(std::chrono::milliseconds period, std::vector<std::wstring>& names);

private:
    struct State;
    std::unique_ptr<State> state;
};

// What a file's size and last write time are: two looks that give the same
// stamp saw no write in between, as far as the file system keeps time.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t time = 0;  // in the system's own units
    bool operator==(const FileStamp& other) const {
        return exists == other.exists && size == other.size && time == other.time;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
FileStamp StampOf(const wchar_t* path);

}  // namespace os
