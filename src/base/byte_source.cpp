/*
 * Bounds-checked copies out of a buffer that the caller owns and must keep alive.
 */
#include "base/byte_source.h"

#include <cstring>

bool BytesInMemory::Read(unsigned long long at, std::uint8_t* copy, std::size_t count) {
    // Subtracting after the first test cannot wrap, whereas `at + count` could.
    if (at > size || count > size - at)
        return false;
    if (count > 0)
        std::memcpy(copy, bytes + at, count);
    return true;
}

std::string BytesInMemory::FailureText() const {
    return "outside the bytes given";
}
