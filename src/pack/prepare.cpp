// Preparation: collecting the input bitmaps; conversion.cpp turns them into
// the builder's entries and compressed blocks.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/info_log.h"
#include "base/str_list.h"
#include "pack/file_dialog_settings.h"
#include "pack/pack_format.h"
#include "pack/resource_builder.h"

namespace {

// Room for the largest selection a pack can take: as many names as a pack
// holds images, of up to 31 characters each ended by a zero, behind a
// directory of classic length. It lives on the heap: a few megabytes are too
// many for the stack.
constexpr int kOrdinaryNameChars = 32;
constexpr int kOpenFilesBufferChars = kPathChars + static_cast<int>(kMaxPackImages) * kOrdinaryNameChars + 1;
constexpr wchar_t kOpenTitle[] = L"Открыть";
constexpr wchar_t kImageFilter[] = L"Файлы изображений (*.*)\0*.*\0";

// Copies `text` into the caller's directory buffer; false when it does not
// fit, which the buffer's size does not provide for.
bool CopyDirectory(const Str& text, wchar_t* directory) {
    if (text.GetLength() >= kPathChars)
        return false;
    std::wmemcpy(directory, text.c_str(), text.GetLength() + 1);
    return true;
}

// The names that follow the directory in a multi-select result of
// `bufferChars` characters, each ended by a zero, up to the empty string;
// the first one is always taken. The buffer ends in a zero.
void AppendFollowingNames(const wchar_t* buffer, int bufferChars, int directoryLength,
                          StrList& names) {
    const wchar_t* const end = buffer + bufferChars;
    const wchar_t* next = buffer + directoryLength + 1;
    for (bool first = true; next < end && (first || *next != L'\0'); first = false) {
        const Str name = next;
        names.Append(name);
        next += name.GetLength() + 1;
    }
}

}  // namespace

bool ResourceBuilder::PrepareFromFiles() {
    wchar_t directory[kPathChars] = {};
    StrList names;
    if (!ChooseOpenFiles(directory, names))
        return false;
    // Only a confirmed choice replaces the images: a cancel keeps them.
    ReleaseData();
    std::vector<os::DirectoryEntry> images;
    for (int i = 0; i < names.GetSize(); ++i)
        images.push_back({names.GetAt(i).c_str(), os::FileKind::kUnknown});
    return Convert(directory, images);
}

bool ResourceBuilder::PrepareFromDirectory(const Str& directory) {
    if (directory.IsEmpty())
        return false;
    return PrepareFromListing(directory, ListImages(directory, imageFiles).images);
}

bool ResourceBuilder::PrepareFromListing(const Str& directory, const std::vector<os::DirectoryEntry>& images) {
    if (directory.IsEmpty())
        return false;
    ReleaseData();
    return Convert(directory, images);
}

bool ResourceBuilder::ChooseOpenFiles(wchar_t* directory, StrList& names) {
    const std::unique_ptr<wchar_t[]> buffer(new wchar_t[kOpenFilesBufferChars]());
    int nameOffset = 0;
    switch (openFilesDialog(ChooserOwner(), kOpenTitle, kCurrentDirectory, kImageFilter,
                            buffer.get(), kOpenFilesBufferChars, &nameOffset)) {
    case os::OpenFilesAnswer::kChosen:
        break;
    case os::OpenFilesAnswer::kBufferTooSmall:
        LogInfo(L"Too many files chosen at once! Choose fewer, or the whole directory.");
        return false;
    case os::OpenFilesAnswer::kCancelled:
        return false;
    }
    buffer[kOpenFilesBufferChars - 1] = L'\0';  // the last string ends inside the buffer
    const Str first = buffer.get();

    // Several names follow the directory exactly when a zero ends it right
    // before the first name. (The extension offset cannot tell: it is 0 for
    // one name without an extension too.)
    if (nameOffset > 0 && nameOffset < kOpenFilesBufferChars && buffer[nameOffset - 1] == L'\0') {
        // The directory, then the chosen names.
        if (!CopyDirectory(first, directory))
            return false;
        AppendFollowingNames(buffer.get(), kOpenFilesBufferChars, first.GetLength(), names);
        return true;
    }
    // The full path of one file.
    const int separator = first.ReverseFind(os::kPathSeparator);
    if (separator < 0)
        return CopyDirectory(first, directory);
    if (!CopyDirectory(first.Left(separator), directory))
        return false;
    names.Append(first.Right(first.GetLength() - separator - 1));
    return true;
}
