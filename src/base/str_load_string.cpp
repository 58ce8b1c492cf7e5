// Str::LoadString: most texts fit the fixed first buffer; a text that fills
// it may have been cut, so it is loaded again into ever larger own buffers.
#include <cstdint>
#include <string>

#include "base/error_log.h"
#include "base/load_string.h"
#include "base/raw_string_loader.h"
#include "base/str.h"
#include "base/string_table.h"
#include "os/text.h"

namespace {

constexpr int kFirstCapacity = 256;
constexpr int kCapacityStep = 256;

#ifdef _WIN32
RawStringLoader rawStringLoader = &os::LoadStringRaw;
#else
// A native program has no resources: the texts are compiled in, from the
// header that the resource script takes them from too.
struct TableEntry {
    unsigned id;
    const wchar_t* text;
};

#define VANTREL_STRING(id, text) {id, L"" text},
constexpr TableEntry kStringTable[] = {VANTREL_STRINGS};
#undef VANTREL_STRING

int LoadCompiledIn(os::ModuleHandle module, unsigned id, wchar_t* buffer, int capacity) {
    if (module != os::GetOwnModule() || capacity <= 0)
        return 0;
    for (const TableEntry& entry : kStringTable) {
        if (entry.id != id)
            continue;
        int count = 0;
        for (; count < capacity - 1 && entry.text[count]; ++count)
            buffer[count] = entry.text[count];
        buffer[count] = L'\0';
        return count;
    }
    return 0;
}

RawStringLoader rawStringLoader = &LoadCompiledIn;
#endif

std::wstring ToLowerHex(std::uintptr_t value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[value % 16]);
        value /= 16;
    } while (value != 0);
    return digits;
}

void LogLoadFailure(unsigned id, os::ModuleHandle module) {
    // The whole handle, so that a 64-bit module address is not cut short.
    const std::wstring message = L"Resource loading fail (id: " +
                                 std::to_wstring(static_cast<int>(id)) + L" hInst: " +
                                 ToLowerHex(reinterpret_cast<std::uintptr_t>(module)) + L")";
    LogError(message.c_str(), L"..\\Quillara\\Str", L"", 229);
}

int LoadRaw(os::ModuleHandle module, unsigned id, wchar_t* buffer, int capacity) {
    const int count = rawStringLoader(module, id, buffer, capacity);
    if (count == 0) {
        buffer[0] = L'\0';
        LogLoadFailure(id, module);
    }
    return count;
}

// True when a load into `capacity` characters may have been cut short.
bool MayBeCut(int capacity, int count) {
    return capacity - count <= 1;
}

}  // namespace

RawStringLoader SetRawStringLoader(RawStringLoader loader) {
    const RawStringLoader previous = rawStringLoader;
    rawStringLoader = loader;
    return previous;
}

bool Str::LoadString(unsigned id, os::ModuleHandle module) {
    if (module == nullptr)
        module = GetResourceModule();
    wchar_t fixed[kFirstCapacity];
    int count = LoadRaw(module, id, fixed, kFirstCapacity);
    if (!MayBeCut(kFirstCapacity, count)) {
        *this = Str(fixed, count);
        return count > 0;
    }
    *this = Str();
    int capacity = kFirstCapacity;
    do {
        capacity += kCapacityStep;
        count = LoadRaw(module, id, MakeWritable(capacity - 1), capacity);
    } while (MayBeCut(capacity, count));
    SetLength(count);
    return count > 0;
}
