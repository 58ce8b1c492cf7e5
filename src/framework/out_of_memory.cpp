/*
 * Shows a fixed literal, so composing the message needs no further allocation.
 */
#include "framework/out_of_memory.h"

namespace {

constexpr wchar_t kOutOfMemoryText[] = L"Out of memory.";

}  // namespace

void ShowOutOfMemory(HWND owner) {
    MessageBoxW(owner, kOutOfMemoryText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
