#include "pack/settled_changes.h"

#include <algorithm>
#include <map>

namespace {

// How long a wait with nothing to settle lasts: the watch then looks again
// whether the folder is still there where the system does not say so.
constexpr std::chrono::milliseconds kIdleWait{1000};

}  // namespace

SettledChange WaitForSettledChange(FolderEvents& events, ImageFiles files, std::chrono::milliseconds quiet) {
    SettledChange change;
    // Each changed image's stamp when it was last heard of or looked at.
    std::map<std::wstring, os::FileStamp> stamps;
    FolderEvents::Clock::time_point settledAt{};
    for (;;) {
        const auto left = change.names.empty()
                              ? kIdleWait
                              : std::chrono::ceil<std::chrono::milliseconds>(settledAt - events.Now());
        std::vector<std::wstring> heard;
        const os::FolderWaitResult result = events.Wait(std::max(left, std::chrono::milliseconds::zero()), heard);
        if (result == os::FolderWaitResult::kFolderGone) {
            change.outcome = SettledChange::Outcome::kFolderGone;
            return change;
        }
        if (result == os::FolderWaitResult::kFailed) {
            change.outcome = SettledChange::Outcome::kFailed;
            return change;
        }
        bool changed = false;
        for (const std::wstring& name : heard) {
            if (!name.empty() && !IsImageName(name, files))
                continue;
            changed = true;
            if (std::find(change.names.begin(), change.names.end(), name) == change.names.end())
                change.names.push_back(name);
            if (!name.empty())
                stamps[name] = events.StampOf(name);
        }
        if (changed) {
            settledAt = events.Now() + quiet;
            continue;
        }
        if (change.names.empty() || events.Now() < settledAt)
            continue;
        // Quiet for the moment: settled unless a file moved on unheard.
        bool moved = false;
        for (auto& [name, stamp] : stamps) {
            const os::FileStamp now = events.StampOf(name);
            moved = moved || now != stamp;
            stamp = now;
        }
        if (!moved)
            return change;
        settledAt = events.Now() + quiet;
    }
}
