// The processors that the worker threads may run on.
#pragma once

namespace os {

// How many processors this process may run on (its affinity mask), at least 1.
int UsableProcessorCount();

}  // namespace os
