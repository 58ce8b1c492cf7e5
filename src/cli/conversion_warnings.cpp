#include "cli/conversion_warnings.h"

#include <cstdint>

#include "bitmap/bitmap_file_start.h"
#include "bitmap/bitmap_reader.h"
#include "cli/repeated_ids.h"
#include "os/os.h"
#include "pack/element_id.h"

namespace {

// Whether the identifier is read from digits at all: "icon_ok.bmp" becomes
// element 0 because its name starts with none, which is seldom meant.
bool StartsWithDigit(const std::wstring& name) {
    std::size_t at = 0;
    while (at < name.size() && IsWindowsLeadingBlank(static_cast<std::uint32_t>(name[at])))
        ++at;
    if (at < name.size() && (name[at] == L'-' || name[at] == L'+'))
        ++at;
    return at < name.size() && WindowsDecimalDigit(static_cast<std::uint32_t>(name[at])) >= 0;
}

// What the pack loses of a file's header: none, or the later header, and
// with it perhaps the alpha mask.
std::vector<std::string> HeaderWarnings(const BitmapFileStart& start) {
    if (!start.Holds(kFileHeaderBytes + kInfoHeaderSize))
        return {};
    const std::uint32_t size = start.HeaderSize();
    if (!IsLaterVersionHeader(size))
        return {};
    std::vector<std::string> warnings = {
        "a " + std::to_string(size) +
        "-byte header: vantrel.exe leaves this file out (--classic-headers gives its "
        "pack; vantrel-pack.exe gives this one)"};
    const BitmapInfoHeader info = DecodeInfoHeader(start.InfoHeaderBytes());
    const bool bitFields =
        info.compression == kCompressionBitFields && (info.bitCount == 16 || info.bitCount == 32);
    const std::size_t alphaEnd = kFileHeaderBytes + kChannelMasksOffset +
                                 bmp_channel_masks::kAlpha.offset + bmp_channel_masks::kAlpha.width;
    if (bitFields && start.Holds(alphaEnd) &&
        GetField(start.InfoHeaderBytes() + kChannelMasksOffset, bmp_channel_masks::kAlpha) != 0)
        warnings.push_back(
            "the header carries an alpha mask; the pack keeps three masks, so the transparency is lost");
    return warnings;
}

void Warn(std::FILE* err, const std::string& path, const std::string& text) {
    std::fprintf(err, "vantrel-pack: warning: %s: %s\n", path.c_str(), text.c_str());
}

}  // namespace

int WarnAboutPackedImages(const std::wstring& directory, const std::vector<std::wstring>& names,
                          std::FILE* err) {
    int warnings = 0;
    std::vector<std::int32_t> ids;
    std::vector<std::string> paths;
    for (const std::wstring& name : names) {
        const std::wstring path = directory + os::kPathSeparator + name;
        paths.push_back(os::ToUtf8(path.c_str()));
        std::int32_t id = 0;
        ParseElementId(Str(name.c_str()), id);
        ids.push_back(id);
        if (!StartsWithDigit(name)) {
            Warn(err, paths.back(), "the name starts with no digit, so the image becomes element 0");
            ++warnings;
        }
        BitmapFileStart start;
        std::string reason;
        if (!ReadBitmapFileStart(path.c_str(), start, reason))
            continue;
        for (const std::string& warning : HeaderWarnings(start)) {
            Warn(err, paths.back(), warning);
            ++warnings;
        }
    }
    for (const RepeatedId& repeated : FindRepeatedIds(ids)) {
        std::string files;
        for (const std::size_t place : repeated.places)
            files += (files.empty() ? "" : ", ") + paths[place];
        std::fprintf(err, "vantrel-pack: warning: element %d comes from %zu files: %s\n",
                     static_cast<int>(repeated.id), repeated.places.size(), files.c_str());
        ++warnings;
    }
    return warnings;
}
