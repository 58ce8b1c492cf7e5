/*
 * Reports what packing loses or may do unexpectedly, first image by image, then across all images
 * for shared identifiers. The helpers for headers and PNG images only build texts;
 * WarnAboutPackedImages prints and counts them, so its result matches the lines given.
 * RunConversion refuses to write a pack under --strict when that count is above zero, so a warning
 * added here also makes such runs fail.
 */
#include "cli/conversion_warnings.h"

#include <cstdint>

#include "cli/repeated_ids.h"
#include "cli/shown_text.h"
#include "os/types.h"
#include "pack/element_id.h"

namespace {

// Whether the identifier is read from digits at all: "icon_ok.bmp" becomes
// element 0 because its name starts with none, which is seldom meant.
bool StartsWithDigit(const std::wstring& name) {
    std::size_t at = 0;
    while (at < name.size() && IsWindowsLeadingBlank(static_cast<std::uint32_t>(name[at])))
        ++at;
    // One sign at most is passed over: " -12.bmp" counts as starting with a digit, "+-5.bmp" does
    // not.
    if (at < name.size() && (name[at] == L'-' || name[at] == L'+'))
        ++at;
    // The length is tested first, so an empty name, or one of blanks and a sign alone, gives false
    // without reading past its end.
    return at < name.size() && WindowsDecimalDigit(static_cast<std::uint32_t>(name[at])) >= 0;
}

// What the pack loses of a file's header: none, or the later header, and
// with it perhaps the alpha mask.
std::vector<std::string> HeaderWarnings(const BitmapFindings& found) {
    // The alpha mask is mentioned only together with a later header, never alone.
    if (!found.laterHeader)
        return {};
    std::vector<std::string> warnings = {
        "a " + std::to_string(found.headerSize) +
        "-byte header: vantrel.exe leaves this file out (--classic-headers gives its "
        "pack; vantrel-pack.exe gives this one)"};
    if (found.alphaMask)
        warnings.push_back(
            "the header carries an alpha mask; the pack keeps three masks, so the transparency is lost");
    return warnings;
}

// What the pack loses of a PNG image: its transparency, and the low bits of
// 16-bit samples.
std::vector<std::string> PngWarnings(const BitmapFindings& found) {
    // Transparency gives at most one text, reduced precision another, so one image can bring two.
    std::vector<std::string> warnings;
    if (found.pngTransparency == PngTransparency::kAlphaChannel)
        warnings.push_back("the PNG carries an alpha channel; the pack keeps none, so the transparency is lost");
    if (found.pngTransparency == PngTransparency::kTransparentColours)
        warnings.push_back(
            "the PNG marks transparent colours (tRNS); the pack keeps none, so the transparency is lost");
    if (found.precisionReduced)
        warnings.push_back("the PNG has 16-bit samples; the pack keeps 8 bits, so the precision is reduced");
    return warnings;
}

// Does not count; the caller adds one for each call.
void Warn(std::FILE* err, const std::string& path, const std::string& text) {
    std::fprintf(err, "vantrel-pack: warning: %s: %s\n", path.c_str(), text.c_str());
}

}  // namespace

int WarnAboutPackedImages(const std::vector<PackedImage>& images, std::FILE* err) {
    int warnings = 0;
    std::vector<std::int32_t> ids;
    std::vector<std::string> paths;
    for (const PackedImage& image : images) {
        // Paths and identifiers grow in step, so a place found in `ids` also names the file in
        // `paths`.
        paths.push_back(ShownText(image.path));
        ids.push_back(image.id);
        // Only the last part of the path is judged, so digits in a directory's name do not count;
        // a path without a separator is taken whole.
        const std::size_t separator = image.path.rfind(os::kPathSeparator);
        const std::wstring name = separator == std::wstring::npos ? image.path : image.path.substr(separator + 1);
        if (!StartsWithDigit(name)) {
            Warn(err, paths.back(), "the name starts with no digit, so the image becomes element 0");
            ++warnings;
        }
        std::vector<std::string> losses = HeaderWarnings(image.findings);
        for (std::string& loss : PngWarnings(image.findings))
            losses.push_back(std::move(loss));
        for (const std::string& warning : losses) {
            Warn(err, paths.back(), warning);
            ++warnings;
        }
    }
    // Needs every identifier, hence after the loop. Three files for element 7 give one warning
    // that lists all three, and add 1 to the count.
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
