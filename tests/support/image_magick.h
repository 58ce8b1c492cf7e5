// ImageMagick as the independent decoder that tests compare against.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The pixels of the picture at `path` as ImageMagick decodes them, in its raw
// `format` ("rgb", "rgba"), 8 bits a channel; nothing when it refuses the file.
std::optional<std::string> DecodeWithImageMagick(const std::filesystem::path& path,
                                                 const std::string& format);
