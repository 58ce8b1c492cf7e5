#include "os/console.h"

namespace os {

void UseUtf8StandardStreams() {}

bool StandardOutputDelivered() {
    return true;
}

}  // namespace os
