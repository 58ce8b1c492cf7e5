#include "pack/image_files.h"

#include <algorithm>

#include "os/reasons.h"

namespace {

// Letter case folded for ASCII only, the same under every locale.
wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool EndsIn(const std::wstring& name, const std::wstring& extension) {
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](wchar_t e, wchar_t c) { return FoldCase(c) == e; });
}

}  // namespace

bool HasPngExtension(const std::wstring& name) {
    return EndsIn(name, L".png");
}

bool IsImageName(const std::wstring& name, ImageFiles files) {
    return EndsIn(name, L".bmp") || (files == ImageFiles::kBmpAndPng && HasPngExtension(name));
}

ImageListing ListImages(const wchar_t* directory, ImageFiles files) {
    ImageListing listing;
    // The BMP files are the search's "*.bmp", whatever it matches; with PNG
    // files too, every name is searched and the long names decide, so that
    // both come in the one order of the listing.
    const bool bmpOnly = files == ImageFiles::kBmp;
    std::vector<os::DirectoryEntry> entries;
    os::Failure reason = 0;
    listing.listed = os::ListDirectory(directory, bmpOnly ? L"*.bmp" : L"*", entries, reason);
    if (!listing.listed) {
        listing.failure = os::FailureText(reason);
        return listing;
    }
    for (os::DirectoryEntry& entry : entries)
        if (entry.kind != os::FileKind::kDirectory &&
            (bmpOnly || IsImageName(entry.name, files)))
            listing.images.push_back(std::move(entry));
    return listing;
}
