// ReadDirectoryChangesW on the directory opened for listing, overlapped, so
// that a wait can end after its period. The system tells no removal or
// renaming of the watched directory itself, so each wait also looks whether
// the directory is still the one at its path.
#include "os/folder_watch.h"

#include <cstddef>

#include "os/win32/windows_api.h"

namespace os {

namespace {

// Changes of attributes, security or last access time alone are not asked for, so they do not end
// a wait.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

bool Identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return GetFileInformationByHandle(handle, &information) != FALSE;
}

}  // namespace

// While a read is pending the system writes into `overlapped` and `buffer`, so a State must
// neither move nor be freed until that read has ended. `directory` is INVALID_HANDLE_VALUE exactly
// when nothing is watched.
struct FolderWatch::State {
    std::wstring path;
    HANDLE directory = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;
    OVERLAPPED overlapped{};
    // Volume serial number and file index as they were when the watch began; StillThere compares
    // against them.
    BY_HANDLE_FILE_INFORMATION identity{};
    Failure failure = 0;
    alignas(DWORD) unsigned char buffer[64 * 1024];

    // Keeps `error` as the reason.
    FolderWaitResult Failed(DWORD error) {
        failure = error;
        return FolderWaitResult::kFailed;
    }

    // Queues one read and returns at once; `done` is signalled when it completes. The new read
    // reuses `buffer`, so the names of the last one must have been copied out before.
    bool Start() {
        overlapped = OVERLAPPED{};
        overlapped.hEvent = done;
        return ReadDirectoryChangesW(directory, buffer, sizeof buffer, FALSE, kChanges, nullptr, &overlapped,
                                     nullptr) != FALSE;
    }

    // Whether `path` still names the directory watched.
    bool StillThere() const {
        // The path is opened afresh because the watch's own handle follows the directory through a
        // renaming and would not show it. Another directory made under the old name opens too, but
        // its file index differs.
        const HANDLE now = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (now == INVALID_HANDLE_VALUE)
            return false;
        BY_HANDLE_FILE_INFORMATION information{};
        const bool same = Identify(now, information) &&
                          (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          information.dwVolumeSerialNumber == identity.dwVolumeSerialNumber &&
                          information.nFileIndexHigh == identity.nFileIndexHigh &&
                          information.nFileIndexLow == identity.nFileIndexLow;
        CloseHandle(now);
        return same;
    }
};

FolderWatch::FolderWatch(const wchar_t* directory) : state(std::make_unique<State>()) {
    state->path = directory;
    // Shared with its own removal and renaming, which then end the watch.
    state->directory = CreateFileW(directory, FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (state->directory == INVALID_HANDLE_VALUE) {
        state->failure = GetLastError();
        return;
    }
    state->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The order matters: without an event neither later step is tried, and the identity is known
    // before the first read starts. The error is taken before the handles are closed, since
    // closing could replace it.
    if (state->done == nullptr || !Identify(state->directory, state->identity) || !state->Start()) {
        state->failure = GetLastError();
        if (state->done != nullptr)
            CloseHandle(state->done);
        CloseHandle(state->directory);
        state->directory = INVALID_HANDLE_VALUE;
    }
}

FolderWatch::~FolderWatch() {
    if (state->directory == INVALID_HANDLE_VALUE)
        return;
    // The system writes into the buffer until the read is cancelled.
    CancelIoEx(state->directory, &state->overlapped);
    DWORD ignored = 0;
    // Cancelling only asks for the end. This waits until the read is really over, and only then
    // may the event, the handle and the buffer go.
    GetOverlappedResult(state->directory, &state->overlapped, &ignored, TRUE);
    CloseHandle(state->done);
    CloseHandle(state->directory);
}

bool FolderWatch::IsWatching() const {
    return state->directory != INVALID_HANDLE_VALUE;
}

Failure FolderWatch::Reason() const {
    return state->failure;
}

// Needs a running watch. Names are appended to `names`, which is not cleared here. A timeout
// leaves the read pending, so the next call goes on waiting for the same one.
FolderWaitResult FolderWatch::Wait(std::chrono::milliseconds period, std::vector<std::wstring>& names) {
    const DWORD waited =
        WaitForSingleObject(state->done, static_cast<DWORD>(period.count() < 0 ? 0 : period.count()));
    if (waited == WAIT_TIMEOUT)
        return state->StillThere() ? FolderWaitResult::kTimedOut : FolderWaitResult::kFolderGone;
    if (waited != WAIT_OBJECT_0)
        return state->Failed(GetLastError());
    DWORD length = 0;
    if (!GetOverlappedResult(state->directory, &state->overlapped, &length, FALSE)) {
        // Removing the directory can itself make the read fail, so a vanished folder is told apart
        // from a real error. The code is saved first because StillThere makes system calls of its
        // own.
        const DWORD error = GetLastError();
        return state->StillThere() ? state->Failed(error) : FolderWaitResult::kFolderGone;
    }
    // A completed read without data means the changes are known but their names are lost; the one
    // empty name tells the caller so.
    if (length == 0) {
        names.emplace_back();  // more than the buffer held
    } else {
        for (std::size_t at = 0;;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(state->buffer + at);
            // The length is in bytes and no zero ends the name: "a.bmp" comes as 10, which makes 5
            // characters. NextEntryOffset counts from this entry, and 0 marks the last.
            names.emplace_back(change->FileName, change->FileNameLength / sizeof(wchar_t));
            if (change->NextEntryOffset == 0)
                break;
            at += change->NextEntryOffset;
        }
    }
    // The event is a manual-reset one and stays signalled until this call. Changes made before the
    // next read starts are kept by the system with the open handle.
    ResetEvent(state->done);
    if (!state->StillThere())
        return FolderWaitResult::kFolderGone;
    if (!state->Start())
        return state->Failed(GetLastError());
    return FolderWaitResult::kChanges;
}

FileStamp StampOf(const wchar_t* path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return stamp;
    stamp.exists = true;
    // Two 32-bit halves make the size: high 1 and low 5 give 4294967301. The time is joined
    // likewise, in FILETIME's units of 100 nanoseconds.
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.time = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

}  // namespace os
