// The builder's settings and the writing of the pack. Preparation lives in
// prepare.cpp and conversion.cpp.
#include "pack/resource_builder.h"

#include <cwchar>

#include "base/info_log.h"
#include "pack/file_dialog_settings.h"
#include "pack/pack_writer.h"
#include "pack/replace_file.h"

namespace {

constexpr wchar_t kSaveTitle[] = L"Сохранить";
constexpr wchar_t kPackFilter[] = L"Файл ресурса (*.res)\0*.res\0";
constexpr wchar_t kPackExtension[] = L".res";
constexpr int kExtensionChars = 4;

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
        chosen = path;
        if (chosen.Find(os::kPathSeparator) < 0)
            return false;
    } else {
        wchar_t buffer[kPathChars] = {};
        if (!ChooseSaveFile(buffer))
            return false;
        chosen = buffer;
    }
    if (chosen.IsEmpty())
        return false;
    ForcePackExtension(chosen);
    outputPath = chosen;
    LogInfo(Str(L"Output file was set as ") + outputPath);
    return true;
}

bool ResourceBuilder::ChooseSaveFile(wchar_t* path) {
    return saveDialog(ChooserOwner(), kSaveTitle, kCurrentDirectory, kPackFilter, path, kPathChars);
}

Str ResourceBuilder::GetOutputFile() const {
    return outputPath;
}

bool ResourceBuilder::WritePack() {
    return WritePackWithOutcome() == PackWriteOutcome::kWritten;
}

PackWriteOutcome ResourceBuilder::WritePackWithOutcome() {
    if (outputPath.IsEmpty()) {
        LogInfo(L"No output file! (Did you fogot to choose it?)");
        return PackWriteOutcome::kNoOutputFile;
    }
    if (!blocks) {
        LogInfo(L"Internal data structure is empty! There is something wrong...");
        return PackWriteOutcome::kNoTable;
    }
    if (!FitsInOnePack(count)) {
        LogInfo(L"Too many images for one pack! (65535 at most)");
        return PackWriteOutcome::kTooManyImages;
    }
    const ReplaceOutcome outcome = ReplaceFileContent(outputPath, [this](os::FileHandle file) {
        LogInfo(header.hiRes != 0 ? L"Building Hi-Res Resource..." : L"Building Low-Res Resource...");
        Busy();
        FillHeader(header, count);
        return WritePackContent(file, header, entries.get(), blocks.get(), count, whileBusy);
    });
    switch (outcome) {
    case ReplaceOutcome::kNotCreated:
        return PackWriteOutcome::kNotCreated;  // silent, as a file that cannot be created always was
    case ReplaceOutcome::kFailed:
        LogInfo(L"Common error detected... Are your computer still works?");
        return PackWriteOutcome::kFailed;
    case ReplaceOutcome::kReplaced:
        break;
    }
    LogInfo(L"Conversion successfull!...");
    return PackWriteOutcome::kWritten;
}

void ResourceBuilder::ReleaseData() {
    blocks.reset();
    entries.reset();
    count = 0;
}
