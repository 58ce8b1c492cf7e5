// The few operating-system services that the portable rooms need.
// win32/ makes exactly the Win32 calls the program is known for; posix/ gives
// the native build the nearest equivalent. Nothing here includes a system
// header, so every room above may include it.
// One header per concept; this one holds the handles and names they share.
#pragma once

namespace os {

using WindowHandle = void*;  // HWND on Windows
using ModuleHandle = void*;  // HINSTANCE / HMODULE on Windows
using FileHandle = void*;    // HANDLE on Windows, a descriptor + 1 natively

constexpr FileHandle kNoFile = nullptr;

// The character that joins a directory and a file name.
#ifdef _WIN32
constexpr wchar_t kPathSeparator = L'\\';
#else
constexpr wchar_t kPathSeparator = L'/';
#endif

// The longest path, terminating zero included, that the file functions of a
// long-path aware program take.
constexpr int kLongPathChars = 32768;

// Where the error log lives: the root of the current drive on Windows, the
// current directory natively (a Unix system has no per-drive root a user may
// write to).
extern const wchar_t* const kErrorLogPath;

}  // namespace os
