// The platform call behind Str::LoadString, replaceable so that tests can
// watch how often and with which capacities it is asked.
#pragma once

#include "os/types.h"

using RawStringLoader = int (*)(os::ModuleHandle module, unsigned id, wchar_t* buffer,
                                int capacity);

// Installs `loader` and returns the one it replaces. The default is
// os::LoadStringRaw on Windows, the compiled-in table natively.
RawStringLoader SetRawStringLoader(RawStringLoader loader);
