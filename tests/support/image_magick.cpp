/*
 * Runs ImageMagick's converter through a shell pipe and collects the raw pixels it writes to
 * standard output.
 */
#include "image_magick.h"

#include <cstdio>

std::optional<std::string> DecodeWithImageMagick(const std::filesystem::path& path,
                                                 const std::string& format) {
    const std::string command = "convert-im6.q16 '" + path.string() + "' -depth 8 " +
                                format + ":- 2>/dev/null";
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string pixels;
    char chunk[4096];
    // The output is read to its end before pclose, whose exit status then tells a decoded picture
    // from a refused one.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        pixels.append(chunk, got);
    if (pclose(pipe) != 0 || pixels.empty())
        return std::nullopt;
    return pixels;
}
