// The warnings of a conversion: what the pack will do that its maker may not
// expect, one line each on standard error, the pack unchanged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap/bitmap_findings.h"

// An image that went into the pack, as the conversion met it.
struct PackedImage {
    std::wstring path;
    std::int32_t id = 0;
    BitmapFindings findings;
};

// Warns about the images that went into the pack, in their order: a name
// without a number (element 0), an element that several files give, a
// header that the Windows program leaves out, and an alpha mask that the
// pack drops. Returns how many warnings were given.
int WarnAboutPackedImages(const std::vector<PackedImage>& images, std::FILE* err);
