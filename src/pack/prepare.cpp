// Preparation: collecting the input bitmaps; conversion.cpp turns them into
// the builder's entries and compressed blocks.
#include <string>
#include <utility>
#include <vector>

#include "base/info_log.h"
#include "pack/pack_format.h"
#include "pack/resource_builder.h"

bool ResourceBuilder::PrepareFromFiles() {
    os::ChosenFiles chosen;
    if (!ChooseOpenFiles(chosen))
        return false;
    // Only a confirmed choice replaces the images: a cancel keeps them.
    ReleaseData();
    std::vector<os::DirectoryEntry> images;
    // The chooser yields bare names, so the kind is left unknown. The names are moved out of
    // `chosen`, while its directory is still needed below.
    for (std::wstring& name : chosen.names)
        images.push_back({std::move(name), os::FileKind::kUnknown});
    return Convert(Str(chosen.directory.c_str(), static_cast<int>(chosen.directory.size())), images);
}

bool ResourceBuilder::PrepareFromDirectory(const Str& directory) {
    // Refused before anything is released, so an empty path leaves the previous table in place.
    if (directory.IsEmpty())
        return false;
    return PrepareFromListing(directory, ListImages(directory, imageFiles).images);
}

bool ResourceBuilder::PrepareFromListing(const Str& directory, const std::vector<os::DirectoryEntry>& images) {
    if (directory.IsEmpty())
        return false;
    // Released before converting, so a conversion that fails does not bring the previous images
    // back.
    ReleaseData();
    return Convert(directory, images);
}

bool ResourceBuilder::ChooseOpenFiles(os::ChosenFiles& chosen) {
    const os::OpenFilesAnswer answer = imageFilesChooser(ownerWindow, static_cast<int>(kMaxPackImages), chosen);
    // Too large a choice is the one refusal explained here; like a cancel it returns false, and
    // PrepareFromFiles then keeps the old images.
    if (answer == os::OpenFilesAnswer::kBufferTooSmall)
        LogInfo(L"Too many files chosen at once! Choose fewer, or the whole directory.");
    return answer == os::OpenFilesAnswer::kChosen;
}
