// inotify: one watch descriptor on the directory, read when poll says so.
#include "os/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "os/text.h"

namespace os {

// The descriptor is -1 whenever nothing is watched; IsWatching and the destructor go by that
// alone.
struct FolderWatch::State {
    int descriptor = -1;
    Failure failure = 0;

    // Keeps the reason of the call that just failed.
    FolderWaitResult Failed() {
        failure = static_cast<Failure>(errno);
        return FolderWaitResult::kFailed;
    }
};

FolderWatch::FolderWatch(const wchar_t* directory) : state(std::make_unique<State>()) {
    // Non-blocking, so that Wait can read until EAGAIN without hanging on an empty queue.
    state->descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (state->descriptor < 0) {
        state->failure = static_cast<Failure>(errno);
        return;
    }
    constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                      IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    // IN_ONLYDIR makes this fail on a path that is no directory. The reason is stored before
    // close(), which may change errno.
    if (inotify_add_watch(state->descriptor, ToUtf8(directory).c_str(), kEvents) < 0) {
        state->failure = static_cast<Failure>(errno);
        close(state->descriptor);
        state->descriptor = -1;
    }
}

FolderWatch::~FolderWatch() {
    if (state->descriptor >= 0)
        close(state->descriptor);
}

bool FolderWatch::IsWatching() const {
    return state->descriptor >= 0;
}

Failure FolderWatch::Reason() const {
    return state->failure;
}

// Sleeps until the first event or the period's end, then drains the queue. Names are appended to
// what the caller passed, repeats included; an interrupted poll counts as a timeout.
FolderWaitResult FolderWatch::Wait(std::chrono::milliseconds period, std::vector<std::wstring>& names) {
    pollfd ready{state->descriptor, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(0, period.count())));
    if (polled == 0)
        return FolderWaitResult::kTimedOut;
    if (polled < 0)
        return errno == EINTR ? FolderWaitResult::kTimedOut : state->Failed();
    // Aligned for the cast below, with room for 64 events of the longest name: read() fails when
    // the next event does not fit.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    bool gone = false;
    for (;;) {
        const ssize_t length = read(state->descriptor, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno == EAGAIN)
            break;
        if (length <= 0)
            return state->Failed();
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A lost folder outranks the names gathered with it. An overflow means events were
            // dropped, told by an empty name; events on the directory itself carry no name and add
            // none.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                gone = true;
            else if (event->mask & IN_Q_OVERFLOW)
                names.emplace_back();
            else if (event->len > 0)
                names.push_back(FromUtf8(event->name));
            // The length includes the name's null padding: "a.bmp" takes 16 bytes, so the step is
            // 16 + 16 = 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return gone ? FolderWaitResult::kFolderGone : FolderWaitResult::kChanges;
}

FileStamp StampOf(const wchar_t* path) {
    FileStamp stamp;
    struct stat status;
    if (stat(ToUtf8(path).c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    // In nanoseconds: 2 s and 5 ns give 2000000005.
    stamp.time = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace os
