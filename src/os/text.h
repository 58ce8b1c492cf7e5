// Text: the program's own module and its string table, letter case, the
// ANSI code page and UTF-8.
#pragma once

#include <string>

#include "os/types.h"

namespace os {

// The executable's own module handle.
ModuleHandle GetOwnModule();

#ifdef _WIN32
// Copies string `id` of the string table of `module` into `buffer` of
// `capacity` characters (zero-terminated, cut to capacity - 1) and returns
// the number of characters copied; 0 when there is no such text. Natively a
// program has no resources: its texts are compiled in (base/string_table.h).
int LoadStringRaw(ModuleHandle module, unsigned id, wchar_t* buffer, int capacity);
#endif

// Lower-cases a zero-terminated text in place, character for character.
void LowerCaseInPlace(wchar_t* text);

// Converts to the system's ANSI code page; unmappable characters become the
// code page's substitute (UTF-8 natively).
std::string ToAnsi(const wchar_t* text);

// Wide text <-> UTF-8, for text that leaves or enters the program as bytes
// (a console program's arguments and messages; natively every file name).
// On Windows, as the system converts: a lone surrogate, or bytes that are not
// UTF-8, become U+FFFD. Natively a wchar_t holds one code point, and bytes
// that are not valid UTF-8 (file names may hold any bytes) decode to the lone
// surrogates U+DC80..U+DCFF and encode back to the same bytes, so a name read
// from a directory opens the same file again.
std::string ToUtf8(const wchar_t* text);
std::wstring FromUtf8(const char* text);

}  // namespace os
