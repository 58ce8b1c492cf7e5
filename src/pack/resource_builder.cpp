// The builder's settings and the writing of the pack. Preparation lives in
// prepare.cpp and conversion.cpp.
#include "pack/resource_builder.h"

#include <cwchar>
#include <functional>
#include <string>

#include "base/info_log.h"
#include "base/replace_file.h"
#include "base/str_list.h"
#include "os/text.h"
#include "pack/pack_writer.h"

namespace {

constexpr wchar_t kPackExtension[] = L".res";
constexpr int kExtensionChars = 4;

void LogBuilding(std::uint16_t hiRes) {
    LogInfo(hiRes != 0 ? L"Building Hi-Res Resource..." : L"Building Low-Res Resource...");
}

PackWriteOutcome WriteOutcome(ReplaceOutcome outcome) {
    switch (outcome) {
    case ReplaceOutcome::kNotCreated: return PackWriteOutcome::kNotCreated;
    case ReplaceOutcome::kReadOnly: return PackWriteOutcome::kReadOnly;
    case ReplaceOutcome::kNotRegular: return PackWriteOutcome::kNotRegular;
    case ReplaceOutcome::kFailed: return PackWriteOutcome::kFailed;
    case ReplaceOutcome::kReplaced: break;
    }
    return PackWriteOutcome::kWritten;
}

// The lines that end a write, and what it came to. A file that cannot be
// created is silent, as it always was, and so is a target that may not be
// replaced, which is one that cannot be created.
PackWrite ReportWrite(const ReplaceResult& replaced) {
    const PackWrite write{WriteOutcome(replaced.outcome), replaced.failure, replaced.refusedKind};
    if (write.outcome == PackWriteOutcome::kFailed)
        LogInfo(L"Common error detected... Are your computer still works?");
    else if (write.Written())
        LogInfo(L"Conversion successfull!...");
    return write;
}

// Appends ".res" unless the path already ends in it, in any letter case. The
// path itself keeps its letters; only a copy of its end is lower-cased.
void ForcePackExtension(Str& path) {
    const int length = path.GetLength();
    if (length >= kExtensionChars) {
        wchar_t ending[kExtensionChars + 1];
        std::wmemcpy(ending, path.c_str() + length - kExtensionChars, kExtensionChars + 1);
        os::LowerCaseInPlace(ending);
        if (std::wcscmp(ending, kPackExtension) == 0)
            return;
    }
    path += kPackExtension;
}

// The output path that a path given to SetOutputFile becomes; false when
// it is refused for want of a path separator.
bool GivenOutputPath(const wchar_t* path, Str& chosen) {
    chosen = path;
    if (chosen.Find(os::kPathSeparator) < 0)
        return false;
    ForcePackExtension(chosen);
    return true;
}

}  // namespace

ResourceBuilder theBuilder;

ResourceBuilder::~ResourceBuilder() {
    ReleaseData();
    // The output path is released with the members, after the data.
}

void ResourceBuilder::SetOwnerWindow(os::WindowHandle window) {
    ownerWindow = window;
}

void ResourceBuilder::SetHiRes(std::uint16_t hiRes) {
    header.hiRes = hiRes;
}

bool ResourceBuilder::SetOutputFile(const wchar_t* path) {
    Str chosen;
    if (path) {
        if (!GivenOutputPath(path, chosen))
            return false;
    } else {
        std::wstring path;
        if (!packFileChooser(ownerWindow, path))
            return false;
        chosen = Str(path.c_str(), static_cast<int>(path.size()));
        if (chosen.IsEmpty())
            return false;
        ForcePackExtension(chosen);
    }
    outputPath = chosen;
    LogInfo(Str(L"Output file was set as ") + outputPath);
    return true;
}

void ResourceBuilder::SetPackToUpdate(const wchar_t* path) {
    packToUpdate = path;
    if (!packToUpdate.IsEmpty())
        ForcePackExtension(packToUpdate);
}

Str ResourceBuilder::GetOutputFile() const {
    return outputPath;
}

bool ResourceBuilder::WritePack() {
    return WritePackWithOutcome().Written();
}

const wchar_t kNoOutputFileLine[] = L"No output file! (Did you fogot to choose it?)";
const wchar_t kEmptyTableLine[] = L"Internal data structure is empty! There is something wrong...";
const wchar_t kTooManyImagesLine[] = L"Too many images for one pack! (65535 at most)";

PackWrite ResourceBuilder::WritePackWithOutcome() {
    if (outputPath.IsEmpty()) {
        LogInfo(kNoOutputFileLine);
        return {PackWriteOutcome::kNoOutputFile};
    }
    if (!blocks) {
        LogInfo(kEmptyTableLine);
        return {PackWriteOutcome::kNoTable};
    }
    if (!FitsInOnePack(count)) {
        LogInfo(kTooManyImagesLine);
        return {PackWriteOutcome::kTooManyImages};
    }
    return ReportWrite(ReplaceFileContent(outputPath, [this](os::FileHandle file) {
        LogBuilding(header.hiRes);
        Busy();
        FillHeader(header, count);
        return WritePackContent(file, header, entries.get(), blocks.get(), count, whileBusy);
    }));
}

// The pack's file is made first and the conversion runs while it is open, so
// that the blocks reach it while the last images compress; what the file
// holds is not kept in memory besides. Only where no file could be made do
// the steps run by themselves, in their order: the lines are theirs either
// way.
ResourceBuilder::PackRun ResourceBuilder::PrepareAndWritePack(const Str& directory, const wchar_t* path,
                                                              const std::function<bool()>& whenPrepared) {
    if (directory.IsEmpty())
        return PackRun();
    return PrepareAndWritePack(directory, ListImages(directory, imageFiles).images, path, whenPrepared);
}

ResourceBuilder::PackRun ResourceBuilder::PrepareAndWritePack(const Str& directory,
                                                              const std::vector<os::DirectoryEntry>& images,
                                                              const wchar_t* path,
                                                              const std::function<bool()>& whenPrepared) {
    PackRun run;
    if (directory.IsEmpty())
        return run;
    ReleaseData();
    // Without a file to convert, with too many, or with an output path that
    // would be refused, the pack is not written after the preparation either.
    Str target;
    if (!images.empty() && FitsInOnePack(static_cast<std::uint32_t>(images.size())) &&
        GivenOutputPath(path, target)) {
        bool converted = false;
        const ReplaceResult outcome = ReplaceFileContent(target, [&](os::FileHandle file) {
            PackStream stream(file);
            run.prepared = Convert(directory, images, &stream);
            converted = true;
            if (!run.prepared || (whenPrepared && !whenPrepared()))
                return false;
            run.outputSet = SetOutputFile(path);
            LogBuilding(header.hiRes);
            Busy();
            FillHeader(header, count);
            return stream.Finish(header, entries.get(), count);
        });
        if (converted) {
            // The blocks are in the pack, or lost with it: a table without
            // them must not be written again.
            ReleaseData();
            if (run.outputSet)
                run.write = ReportWrite(outcome);
            return run;
        }
    }
    run.prepared = Convert(directory, images);
    if (!run.prepared || (whenPrepared && !whenPrepared()))
        return run;
    run.outputSet = SetOutputFile(path);
    if (run.outputSet)
        run.write = WritePackWithOutcome();
    return run;
}

void ResourceBuilder::ReleaseData() {
    blocks.reset();
    entries.reset();
    count = 0;
}
