/*
 * Counts the set bits of the process's affinity mask: mask 0xF gives 4. A failed query or an empty
 * mask gives 1.
 */
#include <bitset>

#include "os/processors.h"
#include "os/win32/windows_api.h"

namespace os {

int UsableProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return 1;
    const int count = static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    return count > 0 ? count : 1;
}

}  // namespace os
