// What the builder's open and save dialogs have in common.
#pragma once

#include "os/types.h"

// The platform's classic path limit, terminating zero included.
constexpr int kPathChars = 260;

// Both dialogs start in the current directory.
constexpr wchar_t kCurrentDirectory[] = {L'.', os::kPathSeparator, L'\0'};
