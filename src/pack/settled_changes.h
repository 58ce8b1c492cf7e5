// When a watched folder of images is worth packing again: once an image in
// it changed and the folder has been quiet for a moment, so that an editor's
// save (in place, through a temporary file renamed over the image, truncated
// then written) or a burst of files copied in ends in one pack of the final
// state. Files of other kinds (an editor's ".swp", "~" or ".tmp") count for
// nothing.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "os/folder_watch.h"
#include "pack/image_files.h"

// What the waiting listens to: the folder's watch, the files' stamps and
// the clock, or a test's stand-in for all three.
class FolderEvents {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~FolderEvents() = default;
    // As os::FolderWatch::Wait.
    virtual os::FolderWaitResult Wait(std::chrono::milliseconds period, std::vector<std::wstring>& names) = 0;
    // The stamp of the entry `name` of the folder.
    virtual os::FileStamp StampOf(const std::wstring& name) = 0;
    virtual Clock::time_point Now() = 0;
};

// The quiet moment after the last change.
constexpr std::chrono::milliseconds kQuietPeriod{200};

struct SettledChange {
    enum class Outcome { kSettled, kFolderGone, kFailed };
    Outcome outcome = Outcome::kSettled;
    // The images that changed, in the order first heard of, each once; an
    // empty name when the system lost count, so that any may have changed.
    std::vector<std::wstring> names;
};

// Waits for an image of the folder to change, and then until no image has
// changed for `quiet` and the stamps of those that did stand still over it:
// a file written on without the system telling each write is waited for.
SettledChange WaitForSettledChange(FolderEvents& events, ImageFiles files,
                                   std::chrono::milliseconds quiet = kQuietPeriod);
