// The running process.
#pragma once

namespace os {

// A number that no other running process has, for names of its own.
unsigned long CurrentProcessId();

}  // namespace os
