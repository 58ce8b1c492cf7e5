// The element identifier that a bitmap's file name carries: 12.bmp holds
// element 12.
#pragma once

#include <cstdint>

#include "base/str.h"

// Reads the part of `fileName` before its first "." as a signed decimal
// number, the way wcstol does in base 10 (leading white space, an optional
// sign, digits up to the first non-digit, 0 without digits), held to the
// signed 32-bit range. False, with `id` untouched, when the name has no ".".
bool ParseElementId(const Str& fileName, std::int32_t& id);
