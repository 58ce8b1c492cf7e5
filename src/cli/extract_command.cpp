#include "cli/extract_command.h"

#include <string>

#include "base/replace_file.h"
#include "base/str.h"
#include "bitmap/extracted_png.h"
#include "cli/entry_names.h"
#include "cli/shown_text.h"
#include "cli/undamaged_pack.h"
#include "cli/write_failure_report.h"
#include "os/files.h"
#include "os/paths.h"
#include "os/reasons.h"
#include "os/types.h"
#include "pack/entry_file.h"

namespace {

enum class Extracted { kWritten, kNotWritten, kPackUnreadable, kDirectoryGone };

// Writes one entry's file; kNotWritten, with the reason on `err`, when it is
// not written; kPackUnreadable, saying nothing, when the pack failed to read;
// kDirectoryGone, with the reason, when it could not be written because the
// directory is no longer there.
// Each file is flushed only with the sync at the end of the run.
Extracted ExtractEntry(const std::wstring& path, ByteSource& pack, unsigned long long at,
                       const CheckedEntry& checked, const PackToolOptions& options, std::FILE* err) {
    if (!options.force && os::PathExists(path.c_str())) {
        std::fprintf(err, "vantrel-pack: %s exists; not replaced (--force replaces it)\n",
                     ShownText(path).c_str());
        return Extracted::kNotWritten;
    }
    // The pack, by whatever name or link, is no file to extract over.
    if (os::SameFile(path.c_str(), options.operand.c_str())) {
        std::fprintf(err, "vantrel-pack: %s is the pack %s itself; not replaced\n", ShownText(path).c_str(),
                     ShownText(options.operand).c_str());
        return Extracted::kNotWritten;
    }
    // An entry whose picture cannot be written is told before anything is
    // read or made.
    if (options.png) {
        const std::string refusal = ExtractedPngRefusal(checked.entry, checked.inflatedBytes);
        if (!refusal.empty()) {
            std::fprintf(err, "vantrel-pack: %s not written: %s\n", ShownText(path).c_str(), refusal.c_str());
            return Extracted::kNotWritten;
        }
    }
    EntryFileOutcome made;
    const ReplaceResult outcome = ReplaceFileContent(
        Str(path.c_str()),
        [&](os::FileHandle file) {
            made = WriteEntryFile(file, pack, at, checked,
                                  options.png ? EntryFileKind::kPng : EntryFileKind::kBitmap);
            return made.written;
        },
        options.force ? ExistingFile::kReplaceName : ExistingFile::kKeep, Durability::kFileSystemSyncLater);
    if (outcome.outcome == ReplaceOutcome::kReplaced) {
        if (!made.problem.empty())
            std::fprintf(err, "vantrel-pack: warning: %s: %s\n", ShownText(path).c_str(), made.problem.c_str());
        return Extracted::kWritten;
    }
    if (made.packUnreadable)
        return Extracted::kPackUnreadable;
    ReportWriteFailure(outcome, path, made.problem, err);
    return os::IsDirectory(options.directory.c_str()) ? Extracted::kNotWritten : Extracted::kDirectoryGone;
}

}  // namespace

int RunExtraction(const PackToolOptions& options, std::FILE* err) {
    // A damaged pack leaves no trace, not even the directory.
    FileBytes file;
    CheckedPack pack;
    if (!OpenUndamagedPack(options.operand, "nothing extracted", file, pack, err))
        return 1;
    return ExtractCheckedPack(file, pack, options, err);
}

int ExtractCheckedPack(ByteSource& file, const CheckedPack& pack, const PackToolOptions& options,
                       std::FILE* err) {
    os::Failure whyNotCreated = 0;
    if (!os::CreateDirectories(options.directory.c_str(), whyNotCreated)) {
        std::fprintf(err, "vantrel-pack: cannot create directory %s: %s\n",
                     ShownText(options.directory).c_str(), os::FailureText(whyNotCreated).c_str());
        return 1;
    }

    EntryNames names;
    std::size_t written = 0;
    bool directoryGone = false;
    for (const CheckedEntry& checked : pack.entries) {
        const std::wstring path = options.directory + os::kPathSeparator + names.Next(checked.entry.id) +
                                  (options.png ? L".png" : L".bmp");
        const unsigned long long at =
            static_cast<unsigned long long>(pack.header.dataOffset) + checked.entry.offset;
        const Extracted extracted = ExtractEntry(path, file, at, checked, options, err);
        if (extracted == Extracted::kPackUnreadable) {
            // Every later entry would fail alike: said once, and what is
            // written stays.
            std::fprintf(err, "vantrel-pack: cannot read %s further: %s\n",
                         ShownText(options.operand).c_str(), file.FailureText().c_str());
            break;
        }
        if (extracted == Extracted::kDirectoryGone) {
            // Removed or renamed under the run: every later entry would
            // fail alike, and nothing written there is ours to sync.
            std::fprintf(err, "vantrel-pack: the directory %s is gone; nothing more is extracted\n",
                         ShownText(options.directory).c_str());
            directoryGone = true;
            break;
        }
        if (extracted == Extracted::kNotWritten)
            continue;
        ++written;
        if (!options.quiet)
            std::fprintf(err, "%s\n", ShownText(path).c_str());
    }
    // Once for every file written: what a flush of each would have made sure
    // of, holds when the command returns.
    os::Failure whyNotSynced = 0;
    const bool synced = directoryGone || os::SyncFileSystemOf(options.directory.c_str(), whyNotSynced);
    if (!synced)
        std::fprintf(err, "vantrel-pack: cannot write the files of %s to disk: %s\n",
                     ShownText(options.directory).c_str(), os::FailureText(whyNotSynced).c_str());
    // The resolution flag has no place in a bitmap: say how to pack again.
    if (!options.quiet || written < pack.entries.size())
        std::fprintf(err, "vantrel-pack: %zu of %zu files written to %s (%s)\n", written,
                     pack.entries.size(), ShownText(options.directory).c_str(),
                     pack.header.hiRes != 0 ? "a high-resolution pack: pack them again with --hi-res"
                                            : "a low-resolution pack");
    return synced && written == pack.entries.size() ? 0 : 1;
}
