// Preparation: collecting the input bitmaps and converting each into one
// entry and one compressed block of the builder.
#include <cstring>
#include <string>
#include <vector>

#include "base/info_log.h"
#include "base/str_list.h"
#include "bitmap/bitmap_reader.h"
#include "pack/block_compression.h"
#include "pack/element_id.h"
#include "pack/file_dialog_settings.h"
#include "pack/resource_builder.h"

namespace {

constexpr int kOpenFilesBufferChars = 1024;
constexpr wchar_t kSeparatorText[] = {os::kPathSeparator, L'\0'};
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

// The names that follow the directory in a multi-select result, each ended
// by a zero, up to the empty string; the first one is always taken.
void AppendFollowingNames(const wchar_t* buffer, int directoryLength, StrList& names) {
    const wchar_t* const end = buffer + kOpenFilesBufferChars;
    const wchar_t* next = buffer + directoryLength + 1;
    for (bool first = true; next < end && (first || *next != L'\0'); first = false) {
        const Str name = next;
        names.Append(name);
        next += name.GetLength() + 1;
    }
}

enum class ImageOutcome { kStored, kLeftOut, kBadName };

// Palette bytes, then pixel bytes: the block that the pack compresses.
ByteBlock JoinImageBytes(const ByteBlock& palette, const ByteBlock& pixels, const BitmapDesc& desc) {
    ByteBlock joined(new std::uint8_t[desc.paletteBytes + desc.pixelBytes]);
    if (palette)
        std::memcpy(joined.get(), palette.get(), desc.paletteBytes);
    std::memcpy(joined.get() + desc.paletteBytes, pixels.get(), desc.pixelBytes);
    return joined;
}

// Loads one file and turns it into `entry` (all but its offset) and `block`.
ImageOutcome ConvertImage(const Str& directory, const Str& name, BitmapHeaders headers,
                          ResourceEntry& entry, DataBlock& block) {
    const Str path = directory + kSeparatorText + name;
    BitmapDesc desc;
    ByteBlock pixels;
    ByteBlock palette;
    if (ReadBitmapFile(path, pixels, palette, desc, headers) != kBitmapLoaded) {
        LogInfo(Str(L"!!!Error loading file ") + path);
        LogInfo(L"      ---Excluding from conversion ");
        return ImageOutcome::kLeftOut;
    }
    if (!ParseElementId(name, entry.id)) {
        LogInfo(L"Incorrect filename of bitmap!");
        return ImageOutcome::kBadName;
    }
    entry.width = desc.width;
    entry.height = desc.height;
    entry.bitCount = desc.bitCount;
    entry.paletteBytes = desc.paletteBytes;
    entry.coloursUsed = desc.coloursUsed;
    entry.compression = desc.compression;

    const std::uint32_t size = desc.paletteBytes + desc.pixelBytes;
    const ByteBlock joined = JoinImageBytes(palette, pixels, desc);
    pixels.reset();
    palette.reset();
    // Only a zlib failure for want of memory leaves an image out here.
    return CompressImageBlock(joined.get(), size, block, entry.size) ? ImageOutcome::kStored
                                                                      : ImageOutcome::kLeftOut;
}

}  // namespace

bool ResourceBuilder::PrepareFromFiles() {
    ReleaseData();
    wchar_t directory[kPathChars] = {};
    StrList names;
    if (!ChooseOpenFiles(directory, names))
        return false;
    return Convert(directory, names);
}

bool ResourceBuilder::PrepareFromDirectory(const Str& directory) {
    if (directory.IsEmpty())
        return false;
    ReleaseData();
    StrList names;
    for (const std::wstring& name : os::ListBitmapNames(directory))
        names.Append(Str(name.c_str(), static_cast<int>(name.size())));
    return Convert(directory, names);
}

bool ResourceBuilder::ChooseOpenFiles(wchar_t* directory, StrList& names) {
    wchar_t buffer[kOpenFilesBufferChars] = {};
    int extensionPosition = 0;
    if (!openFilesDialog(ownerWindow, kOpenTitle, kCurrentDirectory, kImageFilter, buffer,
                         kOpenFilesBufferChars, &extensionPosition))
        return false;
    buffer[kOpenFilesBufferChars - 1] = L'\0';  // the last string ends inside the buffer
    const Str first = buffer;

    if (extensionPosition == 0) {
        // The directory, then the chosen names.
        if (!CopyDirectory(first, directory))
            return false;
        AppendFollowingNames(buffer, first.GetLength(), names);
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

bool ResourceBuilder::Convert(const Str& directory, const StrList& names) {
    bool anyLeftOut = false;
    const int nameCount = names.GetSize();
    if (nameCount > 0) {
        entries = std::make_unique<ResourceEntry[]>(nameCount);
        blocks = std::make_unique<DataBlock[]>(nameCount);
        count = 0;
        std::uint32_t offset = 0;
        for (int i = 0; i < nameCount; ++i) {
            ResourceEntry entry;
            DataBlock block;
            switch (ConvertImage(directory, names.GetAt(i), bitmapHeaders, entry, block)) {
            case ImageOutcome::kStored:
                entry.offset = offset;
                offset += entry.size;
                entries[count] = entry;
                blocks[count] = std::move(block);
                ++count;
                break;
            case ImageOutcome::kLeftOut:
                anyLeftOut = true;
                break;
            case ImageOutcome::kBadName:
                // The images stored so far stay complete and counted.
                return false;
            }
        }
    }
    LogInfo(anyLeftOut ? L"Data prepared with some errors..." : L"Data prepared successfull...");
    return true;
}
