// The one way the Windows rooms include the Win32 headers.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Win32 maps these names to their A or W functions by macro; the project
// calls the W functions by name, and its own types use the plain names.
#undef LoadString
#undef CreateDialog
