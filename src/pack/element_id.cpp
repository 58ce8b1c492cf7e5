#include "pack/element_id.h"

#include <algorithm>
#include <cwchar>
#include <limits>

bool ParseElementId(const Str& fileName, std::int32_t& id) {
    const int dot = fileName.Find(L'.');
    if (dot < 0)
        return false;
    // long is 32 bits wide on Windows and 64 natively: clamping to 32 bits
    // gives both builds the same identifier for an over-long number.
    const long value = std::wcstol(fileName.Left(dot).c_str(), nullptr, 10);
    id = static_cast<std::int32_t>(std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
    return true;
}
