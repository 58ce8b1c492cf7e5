// Wide text <-> UTF-8 at the native file-system boundary. A wchar_t holds one
// code point here. Bytes that are not valid UTF-8 (file names may hold any
// bytes) decode to the lone surrogates U+DC80..U+DCFF and encode back to the
// same bytes, so a name read from a directory opens the same file again.
#pragma once

#include <string>

namespace os {

std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const char* text);

}  // namespace os
