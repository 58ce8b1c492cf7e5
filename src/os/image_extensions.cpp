/*
 * Judges by the ending of a name alone, ASCII letter case ignored, whether it counts as an image
 * file.
 */
#include <algorithm>

#include "os/files.h"

namespace os {
namespace {

// Letter case folded for ASCII only, the same under every locale.
wchar_t FoldCase(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// `extension` must be lower case, as only the name's letters are folded. The size check comes
// first so that the iterator never lands before the start of a shorter name.
bool EndsIn(const std::wstring& name, const std::wstring& extension) {
    return name.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](wchar_t e, wchar_t c) { return FoldCase(c) == e; });
}

}  // namespace

bool HasPngExtension(const std::wstring& name) {
    return EndsIn(name, L".png");
}

bool HasImageExtension(const std::wstring& name, ImageFiles files) {
    return EndsIn(name, L".bmp") || (files == ImageFiles::kBmpAndPng && HasPngExtension(name));
}

}  // namespace os
