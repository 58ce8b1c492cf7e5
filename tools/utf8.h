// UTF-8 at the tool's edges: the arguments it is given and the lines it
// prints. Natively wchar_t holds one code point.
#pragma once

#include <string>

// False, with `text` unspecified, when `bytes` is not valid UTF-8.
bool DecodeUtf8(const char* bytes, std::wstring& text);

// Characters that are no code point (surrogates, beyond U+10FFFF) become U+FFFD.
std::string EncodeUtf8(const wchar_t* text);
