// The module from which Str::LoadString takes texts when none is named.
#pragma once

#include "os/types.h"

void SetResourceModule(os::ModuleHandle module);
// The stored module; the program's own module when none was stored yet.
os::ModuleHandle GetResourceModule();
