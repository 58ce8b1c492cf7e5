// Which files of a directory are images, and how each is read: decided here,
// above the platform, which only lists.
#pragma once

#include <string>
#include <vector>

#include "os/directories.h"

// BMP files alone, as the Windows program takes them, or PNG files too.
enum class ImageFiles { kBmp, kBmpAndPng };

// Whether `name` ends in ".png", letter case ignored: the files read as PNG
// images where PNG files are taken.
bool HasPngExtension(const std::wstring& name);

// Whether `name` is one that ListImages takes, by its ending alone.
bool IsImageName(const std::wstring& name, ImageFiles files);

// A directory's images, as one listing found them.
struct ImageListing {
    bool listed = false;  // false: the directory could not be listed, `failure` says why
    std::string failure;
    std::vector<os::DirectoryEntry> images;
};

// The files of `directory` that the system's search matches with "*.bmp",
// or with kBmpAndPng every name ending in ".bmp" or ".png" (letter case
// ignored), in the listing's order. Never a directory; FIFOs, devices and
// links that lead nowhere are listed, for the reader to refuse, so that the
// user sees which element is missing.
ImageListing ListImages(const wchar_t* directory, ImageFiles files);
