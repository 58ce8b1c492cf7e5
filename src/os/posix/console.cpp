#include "os/os.h"

namespace os {

void UseUtf8StandardStreams() {}

}  // namespace os
