/*
 * Holds one process-wide module handle; storing null makes the next read look up the program's own
 * again.
 */
#include "base/load_string.h"
#include "os/text.h"

namespace {

os::ModuleHandle resourceModule = nullptr;

}  // namespace

void SetResourceModule(os::ModuleHandle module) {
    resourceModule = module;
}

os::ModuleHandle GetResourceModule() {
    if (resourceModule == nullptr)
        resourceModule = os::GetOwnModule();
    return resourceModule;
}
