/*
 * Console calls that natively do no work.
 */
#include "os/console.h"

namespace os {

void UseUtf8StandardStreams() {}

// The caller's Failure is never set.
bool StandardOutputDelivered(Failure&) {
    return true;
}

}  // namespace os
