// The word vantrel-pack prints for a bitmap's compression code, in --list's
// table and in --compare's lines alike.
#pragma once

#include <cstdint>

const char* CompressionName(std::uint32_t compression);
