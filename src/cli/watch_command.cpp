#include "cli/watch_command.h"

#include <chrono>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/output_directory.h"
#include "cli/shown_text.h"
#include "os/files.h"
#include "os/folder_watch.h"
#include "os/paths.h"
#include "os/reasons.h"
#include "os/types.h"
#include "pack/resource_builder.h"
#include "pack/settled_changes.h"

namespace {

// The folder's own watch, its files' stamps and the steady clock.
class WatchedFolder : public FolderEvents {
public:
    explicit WatchedFolder(const std::wstring& directory) : directory(directory), watch(directory.c_str()) {}
    bool IsWatching() const { return watch.IsWatching(); }
    os::Failure Reason() const { return watch.Reason(); }

    os::FolderWaitResult Wait(std::chrono::milliseconds period, std::vector<std::wstring>& names) override {
        return watch.Wait(period, names);
    }
    os::FileStamp StampOf(const std::wstring& name) override {
        return os::StampOf((directory + os::kPathSeparator + name).c_str());
    }
    Clock::time_point Now() override { return Clock::now(); }

private:
    std::wstring directory;
    os::FolderWatch watch;
};

// The pack that `output` names, ".res" appended as the builder appends it.
std::wstring PackPath(const std::wstring& output) {
    theBuilder.SetPackToUpdate(output.c_str());
    const std::wstring pack = theBuilder.GetPackToUpdate().c_str();
    theBuilder.SetPackToUpdate(nullptr);
    return pack;
}

// "1.bmp", "1.bmp and 2.png", "1.bmp, 2.png and 3 more": what changed.
std::string ChangedNames(const std::vector<std::wstring>& names, const std::wstring& directory) {
    constexpr std::size_t kNamed = 2;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) {
        if (i > 0)
            text += names.size() == 2 ? " and " : ", ";
        // A count the system lost stands for the whole folder.
        text += ShownText(names[i].empty() ? directory : names[i]);
    }
    if (names.size() > kNamed)
        text += " and " + std::to_string(names.size() - kNamed) + " more";
    return text;
}

// One conversion of the folder, an update once the pack exists; its line
// tells what changed, what became of the pack and how long it took.
void Repack(const PackToolOptions& options, const std::wstring& pack, const std::string& changed,
            std::FILE* err) {
    PackToolOptions run = options;
    run.action = os::PathExists(pack.c_str()) ? PackToolOptions::Action::kUpdate : PackToolOptions::Action::kConvert;
    const auto start = std::chrono::steady_clock::now();
    RepackReport report;
    RunConversion(run, err, &report);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string shownPack = ShownText(pack);
    if (!report.written) {
        std::fprintf(err, "vantrel-pack: %s changed; no pack written, %s stays as it was\n", changed.c_str(),
                     shownPack.c_str());
        return;
    }
    std::fprintf(err, "vantrel-pack: %s changed; %s written in %.2f s, %u block%s reused, %u compressed",
                 changed.c_str(), shownPack.c_str(), seconds, report.reused, report.reused == 1 ? "" : "s",
                 report.compressed);
    if (report.leftOut > 0)
        std::fprintf(err, ", %zu image%s left out", report.leftOut, report.leftOut == 1 ? "" : "s");
    std::fputc('\n', err);
}

}  // namespace

int RunWatch(const PackToolOptions& options, std::FILE* err) {
    const std::wstring& directory = options.operand;
    const std::string shownDirectory = ShownText(directory);
    // A pack that has nowhere to go would only be refused at every save.
    if (!OutputDirectoryExists(options.output, "pack's", "pack", err))
        return 1;
    const std::wstring pack = PackPath(OutputPath(options.output));
    // Its own write would be a change of the folder.
    if (os::SameFile(OutputDirectory(pack).c_str(), directory.c_str())) {
        std::fprintf(err, "vantrel-pack: --watch: the pack %s is inside %s, which it watches; give a pack outside it\n",
                     ShownText(pack).c_str(), shownDirectory.c_str());
        return 1;
    }
    // Watched before the first pack, so that a save made while it is
    // written is not missed.
    WatchedFolder folder(directory);
    if (!folder.IsWatching()) {
        std::fprintf(err, "vantrel-pack: cannot watch directory %s: %s\n", shownDirectory.c_str(),
                     os::FailureText(folder.Reason()).c_str());
        return 1;
    }
    PackToolOptions first = options;
    first.action = os::PathExists(pack.c_str()) ? PackToolOptions::Action::kUpdate : PackToolOptions::Action::kConvert;
    RunConversion(first, err);
    std::fprintf(err, "vantrel-pack: watching %s for changes; Ctrl+C ends\n", shownDirectory.c_str());
    const ImageFiles taken = options.classicHeaders ? ImageFiles::kBmp : ImageFiles::kBmpAndPng;
    for (;;) {
        const SettledChange change = WaitForSettledChange(folder, taken);
        switch (change.outcome) {
        case SettledChange::Outcome::kSettled:
            Repack(options, pack, ChangedNames(change.names, directory), err);
            break;
        case SettledChange::Outcome::kFolderGone:
            std::fprintf(err, "vantrel-pack: %s was removed or renamed; no longer watching\n", shownDirectory.c_str());
            return 1;
        case SettledChange::Outcome::kFailed:
            std::fprintf(err, "vantrel-pack: cannot watch directory %s: %s\n", shownDirectory.c_str(),
                         os::FailureText(folder.Reason()).c_str());
            return 1;
        }
    }
}
