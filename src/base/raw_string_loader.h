// The platform call behind Str::LoadString, replaceable so that tests can
// watch how often and with which capacities it is asked.
#pragma once

#include "os/types.h"

using RawStringLoader = int (*)(os::ModuleHandle module, unsigned id, wchar_t* buffer,
                                int capacity);

// Installs `loader` (os::LoadStringRaw is the default) and returns the one it
// replaces.
RawStringLoader SetRawStringLoader(RawStringLoader loader);
