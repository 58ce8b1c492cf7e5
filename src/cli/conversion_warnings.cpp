#include "cli/conversion_warnings.h"

#include <cstdint>

#include "cli/repeated_ids.h"
#include "cli/shown_text.h"
#include "os/types.h"
#include "pack/element_id.h"

namespace {

// How a name's number was read, where the reading may not be what was
// meant: "icon_ok.bmp" becomes element 0 for want of a digit, "-5.bmp" and
// " 8.bmp" read a sign and blanks, "4294967296.bmp" is held at 2147483647.
struct NameNumber {
    bool blanks = false;
    bool sign = false;
    bool digits = false;
    bool held = false;  // beyond the signed 32-bit range
};

NameNumber ReadNameNumber(const std::wstring& name) {
    NameNumber number;
    std::size_t at = 0;
    while (at < name.size() && IsWindowsLeadingBlank(static_cast<std::uint32_t>(name[at])))
        ++at;
    number.blanks = at > 0;
    bool negative = false;
    if (at < name.size() && (name[at] == L'-' || name[at] == L'+')) {
        number.sign = true;
        negative = name[at] == L'-';
        ++at;
    }
    // 2147483647, or 2147483648 behind a minus, is the last value not held.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (int digit; at < name.size() && (digit = WindowsDecimalDigit(static_cast<std::uint32_t>(name[at]))) >= 0;
         ++at) {
        number.digits = true;
        value = value * 10 + static_cast<std::uint64_t>(digit);
        if (value > limit) {
            number.held = true;
            break;
        }
    }
    return number;
}

// The warnings of a name whose number may not say what was meant.
std::vector<std::string> NameWarnings(const NameNumber& number, std::int32_t id) {
    const std::string element = "element " + std::to_string(id);
    if (!number.digits)
        return {"the name starts with no digit, so the image becomes element 0"};
    std::vector<std::string> warnings;
    if (number.blanks)
        warnings.push_back("the name's number comes after blanks, so the image becomes " + element);
    if (number.sign)
        warnings.push_back("the name's number carries a sign, so the image becomes " + element);
    if (number.held)
        warnings.push_back("the name's number lies beyond the 32-bit range, so the image becomes " + element);
    return warnings;
}

// What the pack loses of a later header: its alpha mask.
std::vector<std::string> HeaderWarnings(const BitmapFindings& found) {
    if (!found.laterHeader || !found.alphaMask)
        return {};
    return {"the header carries an alpha mask; the pack keeps three masks, so the transparency is lost"};
}

// What the pack loses of a PNG image: its transparency, the low bits of
// 16-bit samples, and the damaged ancillary chunks that were ignored.
std::vector<std::string> PngWarnings(const BitmapFindings& found) {
    std::vector<std::string> warnings;
    if (found.pngTransparency == PngTransparency::kAlphaChannel)
        warnings.push_back("the PNG carries an alpha channel; the pack keeps none, so the transparency is lost");
    if (found.pngTransparency == PngTransparency::kTransparentColours)
        warnings.push_back(
            "the PNG marks transparent colours (tRNS); the pack keeps none, so the transparency is lost");
    if (found.precisionReduced)
        warnings.push_back("the PNG has 16-bit samples; the pack keeps 8 bits, so the precision is reduced");
    for (const std::string& chunk : found.damagedChunks)
        warnings.push_back("the PNG's " + chunk + " chunk has a bad checksum, so it was ignored");
    return warnings;
}

// Does not count; the caller adds one for each call.
void Warn(std::FILE* err, const std::string& path, const std::string& text) {
    std::fprintf(err, "vantrel-pack: warning: %s: %s\n", path.c_str(), text.c_str());
}

// A later header changes nothing in this pack; only the Windows program would
// leave the file out, which --classic-headers shows.
void NoteLaterHeader(std::FILE* err, const std::string& path, const BitmapFindings& found) {
    if (found.laterHeader)
        std::fprintf(err,
                     "vantrel-pack: note: %s: a %u-byte header: vantrel.exe leaves this file out "
                     "(--classic-headers gives its pack; vantrel-pack.exe gives this one)\n",
                     path.c_str(), static_cast<unsigned>(found.headerSize));
}

}  // namespace

int WarnAboutPackedImages(const std::vector<PackedImage>& images, std::FILE* err) {
    int warnings = 0;
    std::vector<std::int32_t> ids;
    std::vector<std::string> paths;
    for (const PackedImage& image : images) {
        paths.push_back(ShownText(image.path));
        ids.push_back(image.id);
        const std::size_t separator = image.path.rfind(os::kPathSeparator);
        const std::wstring name = separator == std::wstring::npos ? image.path : image.path.substr(separator + 1);
        const auto warn = [&](const std::vector<std::string>& texts) {
            for (const std::string& text : texts) {
                Warn(err, paths.back(), text);
                ++warnings;
            }
        };
        warn(NameWarnings(ReadNameNumber(name), image.id));
        NoteLaterHeader(err, paths.back(), image.findings);
        warn(HeaderWarnings(image.findings));
        warn(PngWarnings(image.findings));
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
