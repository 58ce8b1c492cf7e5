/*
 * Serves reads from a block of memory and refuses a range that leaves it.
 */
#include "tools/pack_bytes.h"

#include <cstring>

bool PackBytesInMemory::Read(unsigned long long at, std::uint8_t* copy, std::size_t count) {
    // The subtraction cannot wrap after the first test, while at + count could.
    if (at > size || count > size - at)
        return false;
    if (count > 0)
        std::memcpy(copy, bytes + at, count);
    return true;
}

std::string PackBytesInMemory::FailureText() const {
    return "outside the bytes given";
}
