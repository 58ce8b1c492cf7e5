#include "os/console.h"

namespace os {

void UseUtf8StandardStreams() {}

}  // namespace os
