// The element identifier that a bitmap's file name carries: 12.bmp holds
// element 12.
#pragma once

#include <cstdint>

#include "base/str.h"

// Reads the part of `fileName` before its first "." as a signed decimal
// number, the way the Windows C runtime's wcstol does in base 10 (leading
// blanks, an optional sign, digits up to the first non-digit, 0 without
// digits), held to the signed 32-bit range. Its blanks and digits are
// Unicode's (Arabic-Indic "١٢" is 12, an ideographic space is skipped); the
// native build reads them from the tables below. False, with `id`
// untouched, when the name has no ".".
bool ParseElementId(const Str& fileName, std::int32_t& id);

// The value of `unit` as a digit of the Windows C runtime's wcstol, or -1.
int WindowsDecimalDigit(std::uint32_t unit);

// Whether the Windows C runtime's wcstol skips `unit` before a number.
bool IsWindowsLeadingBlank(std::uint32_t unit);
